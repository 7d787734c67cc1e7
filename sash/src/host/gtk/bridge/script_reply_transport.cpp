#include "bridge/script_reply_transport.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/main_thread.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "sash/bridge/script_reply.hpp"
#include "bridge/script_reply_protocol.hpp"

namespace sash::gtk {
namespace {

GVariant* answer_variant(std::string text) {
  auto* owned = new std::string(std::move(text));
  return g_variant_new_from_data(G_VARIANT_TYPE(script_replies::kAnswerType), owned->data(), owned->size(), TRUE,
                                 [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

// A call's message until it is answered. The reply goes back to the page
// that sent the message, whatever became of its view since: the web process
// drops an answer whose document has gone. Let go on the main thread only,
// whichever thread lets it go; a call dropped unanswered (a command may drop
// it, the call may be unreadable) still gets a reply, with no answer in it, so
// the web process never waits for one.
struct PendingAnswer {
  GObjectPtr<WebKitUserMessage> message;  // null once answered
  void answer(GVariant* text) {
    webkit_user_message_send_reply(message.get(), webkit_user_message_new(script_replies::kCallMessage, text));
    message.reset();
  }
  ~PendingAnswer() {
    if (message) answer(g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1));
  }
};

std::shared_ptr<PendingAnswer> hold(WebKitUserMessage* message) {
  return std::shared_ptr<PendingAnswer>(new PendingAnswer{retain(message)}, [](PendingAnswer* pending) {
    run_on_main_thread([pending] { delete pending; });
  });
}

}  // namespace

gboolean ScriptReplyTransport::message_received(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto* self = static_cast<ScriptReplyTransport*>(data);
  if (g_strcmp0(webkit_user_message_get_name(message), script_replies::kOpenChannelMessage) == 0) {
    self->channels_.open(message);
    return TRUE;
  }
  if (g_strcmp0(webkit_user_message_get_name(message), script_replies::kCallMessage) != 0) return FALSE;
  const std::shared_ptr<PendingAnswer> pending = hold(message);
  // Only the extension sends this message: anything unreadable is dropped.
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(script_replies::kCallType))) return TRUE;
  const char* address = nullptr;
  GVariant* record_bytes = nullptr;
  GVariant* payload = nullptr;
  g_variant_get(parameters, "(&s@ay@may)", &address, &record_bytes, &payload);
  const GVariantPtr record_owner(record_bytes), payload_owner(payload);
  auto page = Url::parse(address);
  if (!page) return TRUE;
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_variant_get_fixed_array(record_bytes, &size, 1));
  const std::string_view record(text ? text : "", size);
  const GVariantPtr inner{g_variant_get_maybe(payload)};
  std::optional<std::span<const std::uint8_t>> bytes;
  if (inner) {
    const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(inner.get(), &size, 1));
    bytes.emplace(data, size);
  }

  self->served_->services.receive_reply_call(
      self->served_->source, record, bytes, *page, [pending](std::string text) {
        run_on_main_thread([pending, text = std::move(text)]() mutable { pending->answer(answer_variant(std::move(text))); });
      });
  return TRUE;
}

// Messages of the view's own pages only: a popup is a view of its own, and
// its pages never get the call function.
ScriptReplyTransport::ScriptReplyTransport(std::shared_ptr<ServedView> served)
    : served_(std::move(served)),
      channels_(*served_),
      handler_(connect(served_->view, "user-message-received", message_received, this)) {}

}  // namespace sash::gtk
