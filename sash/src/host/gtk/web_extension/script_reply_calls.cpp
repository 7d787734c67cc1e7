#include "web_extension/script_reply_calls.hpp"

#include <memory>
#include <string>

#include "web_extension/page_direct_channel.hpp"
#include "web_extension/page_context.hpp"
#include "bridge/script_reply_protocol.hpp"
#include "web_extension/weak_ref.hpp"
#include "sash/bridge/names.hpp"
#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk::script_replies {
namespace {

// What the function holds: its page and frame, weakly, since it may outlive them.
struct Target {
  WeakRef page;
  WeakRef frame;
};

void answered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  const GObjectPtr<WebKitUserMessage> answer =
      adopt(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error));
  const GErrorPtr failed(error);
  if (failed) return lose(*call, std::string("the call could not reach the application: ") + failed->message);
  GVariant* parameters = answer ? webkit_user_message_get_parameters(answer.get()) : nullptr;
  const GBytesPtr text(parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(kAnswerType))
                           ? g_variant_get_data_as_bytes(parameters)
                           : nullptr);
  settle(*call, text.get());
}

// call(record, bytes, settle): the record text, a Uint8Array or null, and the
// function that takes the answer's kind and value. Variadic: the engine hands
// such a function its arguments as they are, where for typed parameters it
// first makes each an object, which for null is an exception made and dropped.
void call(GPtrArray* arguments, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  const auto argument = [arguments](guint i) { return static_cast<JSCValue*>(g_ptr_array_index(arguments, i)); };
  if (arguments->len != 3 || !jsc_value_is_string(argument(0)) || !jsc_value_is_function(argument(2))) {
    jsc_context_throw_with_name(context, "TypeError", "a call takes a record text, its bytes or null, and a function");
    return;
  }
  JSCValue* record = argument(0);
  JSCValue* bytes = argument(1);
  JSCValue* settle = argument(2);
  const bool has_bytes = !jsc_value_is_null(bytes);
  if (has_bytes && (!jsc_value_is_typed_array(bytes) || jsc_value_typed_array_get_type(bytes) != JSC_TYPED_ARRAY_UINT8)) {
    jsc_context_throw_with_name(context, "TypeError", "a call's bytes are a Uint8Array or null");
    return;
  }
  auto* target = static_cast<Target*>(data);
  const GObjectPtr<WebKitWebPage> page = target->page.get<WebKitWebPage>();
  const GObjectPtr<WebKitFrame> frame = target->frame.get<WebKitFrame>();
  if (!page || !frame) return;
  OutgoingCall outgoing{document_address(context), GBytesPtr(jsc_value_to_string_as_bytes(record)), std::nullopt,
                        std::unique_ptr<PendingCall>(new PendingCall{WeakRef(frame.get()), retain(settle)})};
  if (has_bytes) {
    gsize length = 0;
    const auto* elements = static_cast<const char*>(jsc_value_typed_array_get_data(bytes, &length));
    outgoing.bytes.emplace(elements ? elements : "", length);
  }
  send_call(page.get(), std::move(outgoing));
}

}  // namespace

void send_by_message(WebKitWebPage* page, OutgoingCall call) {
  GVariant* payload = nullptr;
  if (call.bytes) {
    auto* owned = new std::string(std::move(*call.bytes));
    payload = g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, owned->data(), owned->size(), TRUE,
                                      [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  }
  GVariant* parameters = g_variant_new("(s@ay@may)", call.address.get(),
                                       g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, call.record.get(), TRUE),
                                       g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, payload));
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(kCallMessage, parameters), nullptr, answered,
                                       call.pending.release());
}

void give_call_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame) {
  auto* target = new Target{WeakRef(page), WeakRef(frame)};
  const GObjectPtr<JSCValue> function = adopt(jsc_value_new_function_variadic(
      context, nullptr, G_CALLBACK(call), target, [](gpointer data) { delete static_cast<Target*>(data); },
      G_TYPE_NONE));
  // The page's transport takes it.
  leave_function(context, bridge::kReplyCallFunction, function.get());
  open_channel(page);
}

}  // namespace sash::gtk::script_replies
