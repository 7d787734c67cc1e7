/*
 * Builds the web context the windows run in, from the storage up: first a website data manager,
 * then the context over it, then what hangs on the context (application pages, languages, schemes,
 * downloads, notification answers). A failure on the way returns its error and frees what was
 * built so far.
 */
#include "web_engine.hpp"

#include "automation.hpp"
#include "downloads.hpp"
#include "permission_prompts.hpp"
#include "scheme_handlers.hpp"
#include "sash/app/language_tag.hpp"
#include "sash/app/profile_folder.hpp"

namespace sash::gtk {

Result<std::unique_ptr<WebEngine>> WebEngine::create(const Config& config, const WindowConfig& first_entry,
                                                     GtkHost& host) {
  auto engine = std::make_unique<WebEngine>();
  // The first entry alone decides for the whole engine: incognito keeps site data in memory and
  // touches no profile folder.
  if (first_entry.incognito) {
    engine->data_ = adopt(webkit_website_data_manager_new_ephemeral());
  } else {
    const char* data_dir = g_get_user_data_dir();
    const auto folder = profile_folder(data_dir ? std::optional<std::filesystem::path>(data_dir) : std::nullopt,
                                       config.identifier);
    if (folder) {
      // A folder that cannot be made ends the creation; it does not fall back to the default store
      // below.
      if (auto made = ensure_folder(*folder); !made) return Error{made.error()};
      engine->data_ = adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
          WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folder->c_str(), "base-cache-directory",
          (*folder / "cache").c_str(), nullptr)));
      // Without this the engine keeps cookies in memory only.
      webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(engine->data_.get()),
                                                   (*folder / "cookies.sqlite").c_str(),
                                                   WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    } else {
      // With no profile folder, WebKit picks its own default directories.
      engine->data_ = adopt(webkit_website_data_manager_new(nullptr));
    }
  }
  // A context takes its data manager only at construction, so the storage is settled before this.
  engine->context_ = adopt(webkit_web_context_new_with_website_data_manager(engine->data_.get()));
  auto extension_folder = web_extension_folder();
  if (!extension_folder) return Error{extension_folder.error()};
  engine->app_pages_ = std::make_unique<AppPages>(
      engine->context_.get(), *extension_folder, config.app.bridge_transport == BridgeTransport::script_message_reply);

  const gchar* const* names = g_get_language_names();
  // Only the user's first language is used; when it yields no tag, the engine's own default stays.
  if (const auto tag = language_tag(names && names[0] ? names[0] : "")) {
    const gchar* languages[] = {tag->c_str(), nullptr};
    webkit_web_context_set_preferred_languages(engine->context_.get(), languages);
  }
  register_scheme_handlers(engine->context_.get(), host);
  save_downloads(engine->context_.get());
  remember_notification_answers(engine->context_.get());
#ifdef SASH_AUTOMATION
  accept_automation(engine->context_.get(), host, config);
#endif
  return engine;
}

}  // namespace sash::gtk
