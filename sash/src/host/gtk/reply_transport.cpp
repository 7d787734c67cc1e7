// The script-reply transport on WebKitGTK: a message handler with reply in the
// forwarder's isolated world. Each call arrives as {call, bytes}: the call
// record with the forwarder's stamps in front (see reply_message.hpp) and the
// payload's bytes as a text, or null. The reply is answered once the
// dispatcher has answered, on the main thread, unless the view has gone
// meanwhile.
#include <memory>
#include <optional>
#include <string_view>

#include "app_window.hpp"
#include "gtk_host.hpp"
#include "main_thread.hpp"
#include "sash/bridge/names.hpp"
#include "sash/bridge/reply_message.hpp"

namespace sash::gtk {
namespace {

struct ReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

// A text property as the engine's UTF-8 bytes, read in place; null when the
// property is not a text.
GBytesPtr text_property(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> value = adopt(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return nullptr;
  return GBytesPtr(jsc_value_to_string_as_bytes(value.get()));
}

std::string_view text_of(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return {data ? data : "", size};
}

// Everything held until the answer. Freed on the main thread only, whichever
// thread lets it go (a command may drop its call unanswered): the reply's last
// reference sends the engine's own answer (undefined) when none was given.
struct PendingReply {
  ReplyPtr reply;
  GObjectPtr<JSCContext> context;  // where the answer's value is made
};

std::shared_ptr<PendingReply> hold(WebKitScriptMessageReply* reply, JSCValue* value) {
  return std::shared_ptr<PendingReply>(
      new PendingReply{ReplyPtr(webkit_script_message_reply_ref(reply)), retain(jsc_value_get_context(value))},
      [](PendingReply* pending) { run_on_main_thread([pending] { delete pending; }); });
}

void answer(GtkHost* host, const std::string& label, std::uint64_t page_id, const PendingReply& pending,
            std::string text) {
  AppWindow* window = host->window(label);
  // A view that has gone (or was replaced) gets nothing; its page is gone too.
  if (!window || !window->view() || webkit_web_view_get_page_id(window->view()) != page_id) return;
  auto* owned = new std::string(std::move(text));
  GBytesPtr bytes(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, owned));
  GObjectPtr<JSCValue> value = adopt(jsc_value_new_string_from_bytes(pending.context.get(), bytes.get()));
  webkit_script_message_reply_return_value(pending.reply.get(), value.get());
}

gboolean call_received(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  if (!self->view() || !jsc_value_is_object(value)) return TRUE;
  // Only our own forwarder posts here: anything unreadable is dropped.
  const GBytesPtr stamped = text_property(value, "call");
  if (!stamped) return TRUE;
  auto call = bridge::read_stamped_call(text_of(stamped.get()));
  if (!call) return TRUE;
  // Only the top document speaks for the view; frames of other origins must
  // not. Popups share this handler with the view; only its own pages carry its number.
  const std::uint64_t page_id = webkit_web_view_get_page_id(self->view());
  if (!call->top || call->view != page_id) return TRUE;
  std::optional<Bytes> bytes;
  if (const GBytesPtr payload = text_property(value, "bytes")) {
    auto read = bridge::text_as_bytes(text_of(payload.get()));
    if (!read) return TRUE;
    bytes = std::move(*read);
  }

  const std::string label = self->label();
  GtkHost* host = self->host();
  host->services().receive_reply_call(
      self->source(), call->record, std::move(bytes), call->page,
      [host, label, page_id, pending = hold(reply, value)](std::string text) {
        run_on_main_thread([host, label, page_id, pending, text = std::move(text)]() mutable {
          answer(host, label, page_id, *pending, std::move(text));
        });
      });
  return TRUE;
}

}  // namespace

void AppWindow::connect_reply_transport() {
  // In the forwarder's isolated world only: page script (and frames of other
  // origins) cannot post to it directly.
  const std::string handler(bridge::kReplyMessageHandler), world(bridge::kIsolatedWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), handler.c_str(),
                                                                          world.c_str());
  g_signal_connect(content_.get(), ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(call_received), this);
}

}  // namespace sash::gtk
