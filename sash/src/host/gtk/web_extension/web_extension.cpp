// The web process extension's entry point: the engine loads this module
// into each web process it starts and calls the function at the end, which
// sets up the page side of the bridge (posted messages, script replies and
// their direct channel, permission states) and marks the pages of
// application views before any script of theirs runs.
//
// A window the engine opens for a page is a view related to its opener, and
// such a view always runs its opener's page scripts (the bridge, the invoke
// key). Those scripts therefore run only where this extension has set the
// application-page property on the frame's global object, which it does, for
// the pages the host names, when the engine clears a frame's window object:
// before document-start scripts and before the page's own. Every other page
// (popups included) never gets the property, and a page cannot set it in
// time itself, since its own scripts run later.
#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <set>

#include "engine/app_page_protocol.hpp"
#include "web_extension/page_context.hpp"
#include "web_extension/permission_states.hpp"
#include "web_extension/posted_messages.hpp"
#include "web_extension/script_reply_calls.hpp"
#include "sash/bridge/names.hpp"

namespace {

std::set<std::uint64_t>& app_pages() {
  static std::set<std::uint64_t> pages;  // this process's, for its whole life
  return pages;
}

bool script_replies = false;  // the application's choice, told once at start

void window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!app_pages().contains(webkit_web_page_get_id(page))) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* yes = jsc_value_new_boolean(context, TRUE);
  sash::gtk::define_fixed(context, sash::bridge::kAppPageProperty, yes);
  g_object_unref(yes);
  sash::gtk::permission_states::tell_remembered_states(context, page, frame);
  // Only the top document speaks for its view.
  if (webkit_frame_is_main_frame(frame)) {
    sash::gtk::posted_messages::serve_top_document(context, page, frame);
    if (script_replies) sash::gtk::script_replies::give_call_function(context, page, frame);
  }
  g_object_unref(context);
}

gboolean message_received(WebKitWebExtension*, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), sash::gtk::app_pages::kAddPageMessage) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(sash::gtk::app_pages::kAddPageType)))
    app_pages().insert(g_variant_get_uint64(parameters));
  return TRUE;
}

// Only application pages get replies; any other page never hears of them.
void page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  sash::gtk::posted_messages::deliver_replies(page);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                GVariant* data) {
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE(sash::gtk::app_pages::kInitialDataType))) {
    gboolean replies = FALSE;
    guint32 process = 0;
    GVariantIter* pages = nullptr;
    g_variant_get(data, sash::gtk::app_pages::kInitialDataType, &replies, &process, &pages);
    script_replies = replies;
    sash::gtk::posted_messages::number_documents(process);
    guint64 id = 0;
    while (g_variant_iter_next(pages, "t", &id)) app_pages().insert(id);
    g_variant_iter_free(pages);
  }
  g_signal_connect(extension, "user-message-received", G_CALLBACK(message_received), nullptr);
  g_signal_connect(extension, "page-created", G_CALLBACK(page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(window_object_cleared),
                   nullptr);
}
