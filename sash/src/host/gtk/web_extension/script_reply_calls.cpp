#include "web_extension/script_reply_calls.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/script_reply_protocol.hpp"
#include "sash_extension_scripts.hpp"
#include "web_extension/page_context.hpp"
#include "web_extension/page_direct_channel.hpp"
#include "web_extension/weak_ref.hpp"
#include "sash/bridge/names.hpp"
#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk::script_replies {
namespace {

// What the function holds: its page and frame, weakly, since it may outlive them.
struct Target {
  WeakRef page;
  std::shared_ptr<WeakRef> frame;  // shared with the calls it sends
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

// Reads the decimal number at the front of `text`, up to its line's end.
bool take_number(std::string_view& text, std::uint64_t& number) {
  const auto line_end = text.find('\n');
  if (line_end == std::string_view::npos || line_end == 0) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + line_end, number);
  if (error != std::errc() || end != text.data() + line_end) return false;
  text.remove_prefix(line_end + 1);
  return true;
}

// One call's entry of a text of reply_call.js: the call's number, the
// calling document's address and the record text, on lines of their own.
bool send_entry(WebKitWebPage* page, const Target& target, JSCValue* settle_all, GBytes* text, gsize begin,
                gsize end, JSCValue* bytes) {
  const auto* whole = static_cast<const char*>(g_bytes_get_data(text, nullptr));
  std::string_view rest(whole + begin, end - begin);
  std::uint64_t number = 0;
  if (!take_number(rest, number)) return false;
  const auto address_end = rest.find('\n');
  if (address_end == std::string_view::npos) return false;
  const auto record_at = static_cast<gsize>(rest.data() - whole) + address_end + 1;
  OutgoingCall outgoing{GCharPtr(g_strndup(rest.data(), address_end)),
                        GBytesPtr(g_bytes_new_from_bytes(text, record_at, end - record_at)), std::nullopt,
                        std::unique_ptr<PendingCall>(new PendingCall{target.frame, retain(settle_all), number})};
  if (bytes) {
    gsize length = 0;
    const auto* elements = static_cast<const char*>(jsc_value_typed_array_get_data(bytes, &length));
    outgoing.bytes.emplace(elements ? elements : "", length);
  }
  send_call(page, std::move(outgoing));
  return true;
}

// send(text, settleAll[, bytes]): one call's entry, as send_entry reads it;
// the document's function that settles its calls by number; and a
// Uint8Array when the payload is bytes. send(texts, settleAll, null, true):
// the entries of calls of text alone, each after a NUL but the first.
// Variadic: the engine hands such a function its arguments as they are,
// where for typed parameters it first makes each an object, which for null
// is an exception made and dropped.
void send(GPtrArray* arguments, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  const auto argument = [arguments](guint i) { return static_cast<JSCValue*>(g_ptr_array_index(arguments, i)); };
  const auto refuse = [context] {
    jsc_context_throw_with_name(context, "TypeError", "a call takes a record text, its bytes or null, and a function");
  };
  if (arguments->len < 2 || arguments->len > 4 || !jsc_value_is_string(argument(0)) ||
      !jsc_value_is_function(argument(1)))
    return refuse();
  const bool together = arguments->len == 4;
  if (together && (!jsc_value_is_null(argument(2)) || !jsc_value_is_boolean(argument(3)) ||
                   !jsc_value_to_boolean(argument(3))))
    return refuse();
  JSCValue* settle_all = argument(1);
  JSCValue* bytes = arguments->len == 3 ? argument(2) : nullptr;
  if (bytes && (!jsc_value_is_typed_array(bytes) || jsc_value_typed_array_get_type(bytes) != JSC_TYPED_ARRAY_UINT8)) {
    jsc_context_throw_with_name(context, "TypeError", "a call's bytes are a Uint8Array or null");
    return;
  }
  auto* target = static_cast<Target*>(data);
  const GObjectPtr<WebKitWebPage> page = target->page.get<WebKitWebPage>();
  const GObjectPtr<WebKitFrame> frame = target->frame->get<WebKitFrame>();
  if (!page || !frame) return;
  const GBytesPtr text(jsc_value_to_string_as_bytes(argument(0)));
  gsize size = 0;
  const auto* whole = static_cast<const char*>(g_bytes_get_data(text.get(), &size));
  if (!whole) return refuse();
  if (!together) {
    if (!send_entry(page.get(), *target, settle_all, text.get(), 0, size, bytes)) refuse();
    return;
  }
  for (gsize begin = 0; begin <= size;) {
    const auto* nul = static_cast<const char*>(std::memchr(whole + begin, '\0', size - begin));
    const gsize end = nul ? static_cast<gsize>(nul - whole) : size;
    if (!send_entry(page.get(), *target, settle_all, text.get(), begin, end, nullptr)) return refuse();
    begin = end + 1;
  }
}

// The page's call function: reply_call.js made around `send`, given the
// document's location while no script of the page has run yet.
GObjectPtr<JSCValue> call_function(JSCContext* context, JSCValue* send) {
  const std::string source(scripts::reply_call_js);
  const GObjectPtr<JSCValue> make = adopt(jsc_context_evaluate(context, source.data(), static_cast<gssize>(source.size())));
  const GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context));
  const GObjectPtr<JSCValue> location = adopt(jsc_value_object_get_property(global.get(), "location"));
  GObjectPtr<JSCValue> call;
  if (make && jsc_value_is_function(make.get()))
    call = adopt(jsc_value_function_call(make.get(), JSC_TYPE_VALUE, send, JSC_TYPE_VALUE, location.get(), G_TYPE_NONE));
  jsc_context_clear_exception(context);
  if (!call || !jsc_value_is_function(call.get())) return nullptr;
  return call;
}

}  // namespace

void send_by_message(WebKitWebPage* page, OutgoingCall call) {
  GVariant* payload = nullptr;
  if (call.bytes) {
    // The variant uses the string's memory without copying it, so the string lives on the heap
    // until GLib calls the deleter.
    auto* owned = new std::string(std::move(*call.bytes));
    payload = g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, owned->data(), owned->size(), TRUE,
                                      [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  }
  // A null payload becomes an empty maybe, while a zero-length one becomes a present but empty
  // array, so the host can tell them apart.
  GVariant* parameters = g_variant_new("(s@ay@may)", call.address.get(),
                                       g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, call.record.get(), TRUE),
                                       g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, payload));
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(kCallMessage, parameters), nullptr, answered,
                                       call.pending.release());
}

void give_call_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame) {
  auto* target = new Target{WeakRef(page), std::make_shared<WeakRef>(frame)};
  const GObjectPtr<JSCValue> function = adopt(jsc_value_new_function_variadic(
      context, nullptr, G_CALLBACK(send), target, [](gpointer data) { delete static_cast<Target*>(data); },
      G_TYPE_NONE));
  // The page's transport takes it; without it, the transport says the
  // extension did not load.
  if (const GObjectPtr<JSCValue> call = call_function(context, function.get()))
    leave_function(context, bridge::kReplyCallFunction, call.get());
  open_channel(page);
}

}  // namespace sash::gtk::script_replies
