#include "bridge/posted_message_transport.hpp"

#include <string>
#include <utility>

#include "base/main_thread.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "sash/util/url.hpp"
#include "bridge/posted_message_protocol.hpp"

namespace sash::gtk {
namespace {

void evaluate(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void send_reply(WebKitWebView* view, guint64 document, bridge::PageReply reply) {
  auto* json = new std::string(std::move(reply.json));
  // With the text's own terminating NUL, so the extension reads it in place.
  GVariant* text = g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, json->c_str(), json->size() + 1, TRUE,
                                           [](gpointer data) { delete static_cast<std::string*>(data); }, json);
  webkit_web_view_send_message_to_page(
      view, webkit_user_message_new(posted_messages::kReplyMessage, g_variant_new("(tu@ay)", document, reply.id, text)),
      nullptr, nullptr, nullptr);
}

// The message comes from the view's own page, and only the extension sends
// it, so anything unreadable is dropped. The answer goes to the view, if it
// still has one, for the document that posted the call (the extension drops
// it when the view shows another by then).
gboolean post_received(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), posted_messages::kPostMessage) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(posted_messages::kPostType))) return TRUE;
  const char* address = nullptr;
  GVariant* bytes = nullptr;
  guint64 document = 0;
  g_variant_get(parameters, "(&s@ayt)", &address, &bytes, &document);
  const GVariantPtr owner(bytes);
  auto page = Url::parse(address);
  if (!page) return TRUE;
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_variant_get_fixed_array(bytes, &size, 1));
  ServedView& served = *static_cast<ServedView*>(data);
  served.services.receive_message(
      served.source, std::string(text ? text : "", size), *page,
      [later = std::weak_ptr(static_cast<ServedView*>(data)->shared_from_this()), document](MessageAnswer answer) {
        run_on_main_thread([later, document, answer = std::move(answer)]() mutable {
          const auto served = later.lock();
          if (!served || !served->view) return;
          if (answer.console) evaluate(served->view, bridge::console_error_script(answer.console->text));
          if (answer.reply) send_reply(served->view, document, std::move(*answer.reply));
        });
      });
  return TRUE;
}

}  // namespace

PostedMessageTransport::PostedMessageTransport(std::shared_ptr<ServedView> served)
    : served_(std::move(served)),
      handler_(connect(served_->view, "user-message-received", post_received, served_.get())) {}

}  // namespace sash::gtk
