/*
 * Builds the web context in a fixed order: storage first, then the proxy set on that storage, then
 * the context made from it, and last what hangs on the context, namely the extension, the
 * preferred language and the schemes. The first window's entry settles storage and proxy for the
 * whole engine. A failure returns early, and the owning pointers release whatever was made up to
 * then. Spell checking stays out of this and is switched on later, at most once per engine.
 */
#include "engine/web_engine.hpp"

#include "engine/scheme_handlers.hpp"
#include "sash/browser/browser_args.hpp"
#include "sash/browser/language_tag.hpp"
#include "sash/browser/profile_folder.hpp"
#include "sash/browser/single_sign_on.hpp"
#include "sash/browser/spelling_languages.hpp"

namespace sash::gtk {

namespace {

// In the user's languages; the engine's context menu then offers suggestions.
void check_spelling(WebKitWebContext* context, const gchar* const* locale_names) {
  std::vector<std::string_view> names;
  for (auto name = locale_names; name && *name; ++name) names.emplace_back(*name);
  const auto languages = spelling_languages(names);
  // These pointers borrow from the strings in `languages`, which must stay unchanged until the
  // engine has been given the list; the null pushed last marks its end.
  std::vector<const gchar*> list;
  for (const auto& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace

void prepare_network_process(const Config& config) {
  // Replaces whatever the user's environment had: a list from there would
  // send tickets to hosts the application was not built for.
  g_setenv("SOUP_GSSAPI_TRUSTED_URIS", negotiate_trusted_uris(config.app.single_sign_on_hosts).c_str(), TRUE);
}

std::optional<std::filesystem::path> user_profile_folder(const Config& config) {
  const char* data_dir = g_get_user_data_dir();
  return profile_folder(data_dir ? std::optional<std::filesystem::path>(data_dir) : std::nullopt, config.identifier);
}

Result<std::unique_ptr<WebEngine>> WebEngine::create(const Config& config, const WindowConfig& first_entry,
                                                     WebViewServices& services) {
  auto engine = std::make_unique<WebEngine>();
  if (first_entry.incognito) {
    engine->data_ = adopt(webkit_website_data_manager_new_ephemeral());
  } else {
    const auto folder = user_profile_folder(config);
    if (folder) {
      // The folder has to exist before the cookie store is pointed at a file inside it.
      if (auto made = ensure_folder(*folder); !made) return Error{made.error()};
      engine->data_ = adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
          WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folder->c_str(), "base-cache-directory",
          (*folder / "cache").c_str(), nullptr)));
      // Without this the engine keeps cookies in memory only.
      webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(engine->data_.get()),
                                                   (*folder / "cookies.sqlite").c_str(),
                                                   WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    } else {
      // With no user data folder, no directory is named here, so the engine falls back to its own
      // default places, and no cookie file is set.
      engine->data_ = adopt(webkit_website_data_manager_new(nullptr));
    }
  }
  engine->proxy_ = proxy_server(first_entry);
  if (engine->proxy_) {
    WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(engine->proxy_->c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(engine->data_.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           proxy);
    webkit_network_proxy_settings_free(proxy);
  }
  engine->context_ = adopt(webkit_web_context_new_with_website_data_manager(engine->data_.get()));
  auto extension_folder = web_extension_folder(config.identifier);
  if (!extension_folder) return Error{extension_folder.error()};
  // Connected before anything loads, so the first web process already gets its initialisation
  // data. AppPages disconnects from the context when destroyed, so its member is declared after
  // the context's and goes first.
  engine->app_pages_ = std::make_unique<AppPages>(
      engine->context_.get(), *extension_folder, config.app.bridge_transport == BridgeTransport::script_message_reply);

  // Just the first of the user's languages is used; if it gives no tag, the engine's own
  // preference stays.
  const gchar* const* names = g_get_language_names();
  if (const auto tag = language_tag(names && names[0] ? names[0] : "")) {
    const gchar* languages[] = {tag->c_str(), nullptr};
    webkit_web_context_set_preferred_languages(engine->context_.get(), languages);
  }
  // The handlers keep the address of `services`, which must therefore outlive every request made
  // through this context.
  register_scheme_handlers(engine->context_.get(), services);
  return engine;
}

void WebEngine::check_spelling_from_now() {
  if (spelling_) return;
  spelling_ = true;
  check_spelling(context_.get(), g_get_language_names());
}

}  // namespace sash::gtk
