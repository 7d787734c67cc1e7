#include "engine/app_pages.hpp"

#include <system_error>

#include "engine/app_page_protocol.hpp"

namespace sash::gtk {

AppPages::AppPages(WebKitWebContext* context, const std::filesystem::path& extension_folder, bool script_replies)
    : context_(context), script_replies_(script_replies) {
  webkit_web_context_set_web_extensions_directory(context_, extension_folder.c_str());
  handler_ = g_signal_connect(context_, "initialize-web-extensions", G_CALLBACK(initialize_process), this);
}

AppPages::~AppPages() { g_signal_handler_disconnect(context_, handler_); }

void AppPages::initialize_process(WebKitWebContext* context, gpointer data) {
  auto* self = static_cast<AppPages*>(data);
  GVariantBuilder pages;
  g_variant_builder_init(&pages, G_VARIANT_TYPE("at"));
  for (std::uint64_t id : self->pages_) g_variant_builder_add(&pages, "t", static_cast<guint64>(id));
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new(app_pages::kInitialDataType, static_cast<gboolean>(self->script_replies_),
                             static_cast<guint32>(++self->processes_), &pages));
}

void AppPages::add(WebKitWebView* view) {
  const std::uint64_t id = webkit_web_view_get_page_id(view);
  pages_.push_back(id);
  // Processes that run already hear of it over the same channel the view's
  // first load will take, so before that load.
  webkit_web_context_send_message_to_all_extensions(
      context_, webkit_user_message_new(app_pages::kAddPageMessage, g_variant_new_uint64(id)));
}

Result<std::filesystem::path> web_extension_folder(const std::string& identifier) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return fail("cannot find the running program: " + error.message());
  // Beside the program, as installed, in the application's own folder under
  // Sash's: two applications in one prefix, or in two packages, never share
  // the file. The build tree keeps the same layout.
  const fs::path folder =
      (program.parent_path() / SASH_FOLDER_FROM_PROGRAM / identifier / "web-extensions").lexically_normal();
  const fs::path module = folder / SASH_WEB_EXTENSION_FILE;
  if (!fs::is_regular_file(module, error))
    return fail("the web process extension " + module.string() + " is missing; reinstall the program");
  return folder;
}

}  // namespace sash::gtk
