#include "call_settlement.hpp"

#include <cstring>

namespace sash::gtk::script_replies {
namespace {

// Answer texts up to this long are copied to be handed over (see settle).
constexpr gsize kShortText = 64 * 1024;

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

// The call's context, while its frame still shows the document that made it.
JSCContext* live_context(const PendingCall& call) {
  const GObjectPtr<WebKitFrame> frame = call.frame->get<WebKitFrame>();
  if (!frame) return nullptr;
  JSCContext* context = jsc_value_get_context(call.settle.get());
  const GObjectPtr<JSCContext> current = adopt(webkit_frame_get_js_context(frame.get()));
  return current.get() == context ? context : nullptr;
}

void hand_over(const PendingCall& call, JSCContext* context, char kind, JSCValue* value) {
  const char tag[2] = {kind, '\0'};
  // What the settle function returns is of no use.
  adopt(jsc_value_function_call(call.settle.get(), G_TYPE_STRING, tag, JSC_TYPE_VALUE, value, G_TYPE_NONE));
  jsc_context_clear_exception(context);
}

}  // namespace

void settle(const PendingCall& call, GBytes* answer) {
  const gsize size = answer ? g_bytes_get_size(answer) : 0;
  if (size == 0) return lose(call, "the application gave no answer to the call");
  JSCContext* context = live_context(call);
  if (!context) return;
  const auto* data = static_cast<const char*>(g_bytes_get_data(answer, nullptr));
  const char kind = data[0];
  if (kind != 'b' && size - 1 <= kShortText && !std::memchr(data + 1, '\0', size - 1)) {
    // Handed over as a text argument, which the engine makes a string of
    // itself: a value of ours made and let go for each answer cost more
    // than copying a short text.
    const std::string text(data + 1, size - 1);
    const char tag[2] = {kind, '\0'};
    adopt(jsc_value_function_call(call.settle.get(), G_TYPE_STRING, tag, G_TYPE_STRING, text.c_str(), G_TYPE_NONE));
    jsc_context_clear_exception(context);
    return;
  }
  const GObjectPtr<JSCValue> value = answer_value(context, answer, kind, size);
  if (!value) return lose(call, "the answer is more than the page can hold");
  hand_over(call, context, kind, value.get());
}

namespace {

void settle_each(gpointer data) {
  for (AnsweredCall& each : *static_cast<std::vector<AnsweredCall>*>(data)) settle(*each.call, each.answer.get());
}

}  // namespace

void settle_all(std::vector<AnsweredCall>& answered) {
  if (answered.size() == 1) return settle(*answered.front().call, answered.front().answer.get());
  // Any document still there will do as the way in: every call's own
  // document is checked as it is settled, and one whose document has gone is
  // dropped all the same.
  JSCContext* entry = nullptr;
  for (const AnsweredCall& each : answered)
    if ((entry = live_context(*each.call))) break;
  if (!entry) return;
  const GObjectPtr<JSCValue> settler = adopt(
      jsc_value_new_function(entry, nullptr, G_CALLBACK(settle_each), &answered, nullptr, G_TYPE_NONE, 0));
  adopt(jsc_value_function_call(settler.get(), G_TYPE_NONE));
  jsc_context_clear_exception(entry);
}

void lose(const PendingCall& call, const std::string& why) {
  JSCContext* context = live_context(call);
  if (!context) return;
  const GObjectPtr<JSCValue> text = adopt(jsc_value_new_string(context, why.c_str()));
  hand_over(call, context, kLostAnswer, text.get());
}

}  // namespace sash::gtk::script_replies
