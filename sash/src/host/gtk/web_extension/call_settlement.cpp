#include "call_settlement.hpp"

#include <cstring>

namespace sash::gtk::reply_calls {
namespace {

// The answer as the page's value: bytes as an array buffer of the page's own,
// every other kind as a text.
GObjectPtr<JSCValue> answer_value(JSCContext* context, GBytes* answer, char kind, gsize size) {
  if (kind == 'b') {
    // Made by the engine and filled here: an array buffer over memory of our
    // own is refused in a web process (the engine keeps its arrays apart).
    const GObjectPtr<JSCValue> array = adopt(jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size - 1));
    if (!array) return nullptr;  // more than the engine will hold
    const auto* data = static_cast<const char*>(g_bytes_get_data(answer, nullptr));
    if (size > 1) std::memcpy(jsc_value_typed_array_get_data(array.get(), nullptr), data + 1, size - 1);
    return adopt(jsc_value_typed_array_get_buffer(array.get()));
  }
  const GBytesPtr text(g_bytes_new_from_bytes(answer, 1, size - 1));
  return adopt(jsc_value_new_string_from_bytes(context, text.get()));
}

}  // namespace

void settle(const PendingCall& call, GBytes* answer) {
  const GObjectPtr<WebKitFrame> frame = const_cast<WeakRef&>(call.frame).get<WebKitFrame>();
  if (!frame) return;
  JSCContext* context = jsc_value_get_context(call.settle.get());
  const GObjectPtr<JSCContext> current = adopt(webkit_frame_get_js_context(frame.get()));
  if (current.get() != context) return;

  const gsize size = answer ? g_bytes_get_size(answer) : 0;
  const char kind = size > 0 ? static_cast<const char*>(g_bytes_get_data(answer, nullptr))[0] : '\0';
  const GObjectPtr<JSCValue> value = size > 0 ? answer_value(context, answer, kind, size) : nullptr;
  // What the settle function returns is of no use.
  if (value) {
    const char tag[2] = {kind, '\0'};
    adopt(jsc_value_function_call(call.settle.get(), G_TYPE_STRING, tag, JSC_TYPE_VALUE, value.get(), G_TYPE_NONE));
  } else {
    // No answer (the host dropped the call, or the view went): the page is told.
    adopt(jsc_value_function_call(call.settle.get(), G_TYPE_NONE));
  }
  jsc_context_clear_exception(context);
}

}  // namespace sash::gtk::reply_calls
