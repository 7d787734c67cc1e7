#include "script_reply_calls.hpp"

#include <cstring>
#include <memory>

#include "page_context.hpp"
#include "script_reply_protocol.hpp"
#include "weak_ref.hpp"
#include "sash/bridge/names.hpp"
#include "sash/util/glib_ptr.hpp"

namespace sash::gtk::reply_calls {
namespace {

// What the function holds: its page and frame, weakly, since it may outlive them.
struct Target {
  WeakRef page;
  WeakRef frame;
};

// A call waiting for its answer: its frame, and the page's function that settles it.
struct PendingCall {
  WeakRef frame;
  GObjectPtr<JSCValue> settle;
};

// The answer as the page's value: bytes as an array buffer of the page's own,
// every other kind as a text.
GObjectPtr<JSCValue> answer_value(JSCContext* context, GVariant* answer, char kind, const char* data, gsize size) {
  if (kind == 'b') {
    // Made by the engine and filled here: an array buffer over memory of our
    // own is refused in a web process (the engine keeps its arrays apart).
    const GObjectPtr<JSCValue> array = adopt(jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size));
    if (!array) return nullptr;  // more than the engine will hold
    if (size > 0) std::memcpy(jsc_value_typed_array_get_data(array.get(), nullptr), data, size);
    return adopt(jsc_value_typed_array_get_buffer(array.get()));
  }
  const GBytesPtr text(g_bytes_new_with_free_func(data, size, reinterpret_cast<GDestroyNotify>(g_variant_unref),
                                                  g_variant_ref(answer)));
  return adopt(jsc_value_new_string_from_bytes(context, text.get()));
}

void answered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  const GObjectPtr<WebKitUserMessage> answer =
      adopt(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error));
  const GErrorPtr failed(error);
  // The frame's document now: an answer for one that has gone (a reload, a
  // navigation) is dropped, so it can never settle a call of the next.
  const GObjectPtr<WebKitFrame> frame = call->frame.get<WebKitFrame>();
  if (!frame) return;
  JSCContext* context = jsc_value_get_context(call->settle.get());
  const GObjectPtr<JSCContext> current = adopt(webkit_frame_get_js_context(frame.get()));
  if (current.get() != context) return;

  GVariant* parameters = answer ? webkit_user_message_get_parameters(answer.get()) : nullptr;
  gsize size = 0;
  const char* bytes = nullptr;
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(kAnswerType)))
    bytes = static_cast<const char*>(g_variant_get_fixed_array(parameters, &size, 1));
  const GObjectPtr<JSCValue> value =
      bytes && size > 0 ? answer_value(context, parameters, bytes[0], bytes + 1, size - 1) : nullptr;
  // What the settle function returns is of no use.
  if (value) {
    const char kind[2] = {bytes[0], '\0'};
    adopt(jsc_value_function_call(call->settle.get(), G_TYPE_STRING, kind, JSC_TYPE_VALUE, value.get(), G_TYPE_NONE));
  } else {
    // No answer (the host dropped the call, or the view went): the page is told.
    adopt(jsc_value_function_call(call->settle.get(), G_TYPE_NONE));
  }
  jsc_context_clear_exception(context);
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
  GVariant* payload = nullptr;
  if (has_bytes) {
    gsize length = 0;
    const gpointer elements = jsc_value_typed_array_get_data(bytes, &length);
    payload = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, elements, length, 1);
  }
  const GCharPtr address = document_address(context);
  const GBytesPtr text(jsc_value_to_string_as_bytes(record));
  GVariant* parameters = g_variant_new("(s@ay@may)", address.get(),
                                       g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, text.get(), TRUE),
                                       g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, payload));
  webkit_web_page_send_message_to_view(page.get(), webkit_user_message_new(kCallMessage, parameters), nullptr,
                                       answered, new PendingCall{WeakRef(frame.get()), retain(settle)});
}

}  // namespace

void give_call_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame) {
  auto* target = new Target{WeakRef(page), WeakRef(frame)};
  const GObjectPtr<JSCValue> function = adopt(jsc_value_new_function_variadic(
      context, nullptr, G_CALLBACK(call), target, [](gpointer data) { delete static_cast<Target*>(data); },
      G_TYPE_NONE));
  // The page's transport takes it.
  leave_function(context, bridge::kReplyCallFunction, function.get());
}

}  // namespace sash::gtk::reply_calls
