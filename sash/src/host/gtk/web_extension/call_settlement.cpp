#include "web_extension/call_settlement.hpp"

#include <cstring>
#include <string>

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
  JSCContext* context = jsc_value_get_context(call.settle_all.get());
  const GObjectPtr<JSCContext> current = adopt(webkit_frame_get_js_context(frame.get()));
  return current.get() == context ? context : nullptr;
}

// Whether the answer is a text short enough to be copied and handed over as
// text, which the engine makes a string of itself: a value of ours made and
// let go for it cost more than the copy.
bool is_short_text(GBytes* answer) {
  gsize size = 0;
  const auto* data = answer ? static_cast<const char*>(g_bytes_get_data(answer, &size)) : nullptr;
  return size > 0 && data[0] != 'b' && size - 1 <= kShortText && !std::memchr(data + 1, '\0', size - 1);
}

// What the page's function returns is of no use.
void hand_over(const PendingCall& call, JSCContext* context, char kind, JSCValue* value) {
  const std::string number = std::to_string(call.number);
  const char tag[2] = {kind, '\0'};
  adopt(jsc_value_function_call(call.settle_all.get(), G_TYPE_STRING, number.c_str(), G_TYPE_STRING, tag,
                                JSC_TYPE_VALUE, value, G_TYPE_NONE));
  jsc_context_clear_exception(context);
}

void hand_over_text(const PendingCall& call, JSCContext* context, char kind, const char* text) {
  const std::string number = std::to_string(call.number);
  const char tag[2] = {kind, '\0'};
  adopt(jsc_value_function_call(call.settle_all.get(), G_TYPE_STRING, number.c_str(), G_TYPE_STRING, tag,
                                G_TYPE_STRING, text, G_TYPE_NONE));
  jsc_context_clear_exception(context);
}

// A short text that holds no line break: such answers of a burst go to the
// page together, in one text (see reply_call.js). Only well-formed UTF-8,
// so that one answer the engine would not read cannot spoil the others.
bool is_one_line(GBytes* answer) {
  if (!is_short_text(answer)) return false;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(answer, &size));
  return !std::memchr(data + 1, '\n', size - 1) && g_utf8_validate_len(data + 1, size - 1, nullptr);
}

// Answers [begin, end) of `answered`, one-line texts of one live document,
// handed over in one call of its settleAll.
void hand_over_together(JSCContext* context, const std::vector<AnsweredCall>& answered, std::size_t begin,
                        std::size_t end) {
  std::string numbers, kinds, texts;
  for (std::size_t i = begin; i < end; ++i) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(answered[i].answer.get(), &size));
    numbers += std::to_string(answered[i].call->number);
    numbers += '\n';
    kinds += data[0];
    texts.append(data + 1, size - 1);
    texts += '\n';
  }
  adopt(jsc_value_function_call(answered[begin].call->settle_all.get(), G_TYPE_STRING, numbers.c_str(), G_TYPE_STRING,
                                kinds.c_str(), G_TYPE_STRING, texts.c_str(), G_TYPE_BOOLEAN, TRUE, G_TYPE_NONE));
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
  if (is_short_text(answer)) {
    const std::string text(data + 1, size - 1);
    return hand_over_text(call, context, kind, text.c_str());
  }
  const GObjectPtr<JSCValue> value = answer_value(context, answer, kind, size);
  if (!value) return lose(call, "the answer is more than the page can hold");
  hand_over(call, context, kind, value.get());
}

void settle_all(std::vector<AnsweredCall>& answered) {
  std::size_t begin = 0;
  while (begin < answered.size()) {
    // The run of short one-line texts for one document from here; anything
    // else goes on its own, so every call is settled in the order its
    // answer came.
    JSCValue* settler = answered[begin].call->settle_all.get();
    std::size_t end = begin;
    while (end < answered.size() && answered[end].call->settle_all.get() == settler &&
           is_one_line(answered[end].answer.get()))
      ++end;
    if (end - begin < 2) {
      settle(*answered[begin].call, answered[begin].answer.get());
      ++begin;
      continue;
    }
    // One document's calls share its frame: one look tells for them all.
    if (JSCContext* context = live_context(*answered[begin].call)) hand_over_together(context, answered, begin, end);
    begin = end;
  }
}

void lose(const PendingCall& call, const std::string& why) {
  JSCContext* context = live_context(call);
  if (!context) return;
  hand_over_text(call, context, kLostAnswer, why.c_str());
}

}  // namespace sash::gtk::script_replies
