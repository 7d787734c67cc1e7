#include "web_extension/posted_messages.hpp"

#include <string>

#include "web_extension/page_context.hpp"
#include "bridge/posted_message_protocol.hpp"
#include "sash/bridge/names.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "web_extension/weak_ref.hpp"

namespace sash::gtk::posted_messages {
namespace {

// The document the page's top frame shows: the frame, weakly held, and the
// document's number, under this key of the page object.
constexpr const char* kTopDocumentKey = "sash-top-document";

struct TopDocument {
  WeakRef frame;
  guint64 number;
};

TopDocument* top_document(WebKitWebPage* page) {
  return static_cast<TopDocument*>(g_object_get_data(G_OBJECT(page), kTopDocumentKey));
}

// Documents are numbered across the whole process, under the process's own
// number, not per page: a page object the engine makes anew (in this
// process or in another) must never count a document again under a number
// that an answer still on its way was meant for.
guint64 process_number = 0;
guint32 documents_started = 0;

// What the post function of one document holds: its page, weakly, and the
// document's number.
struct Poster {
  WeakRef page;
  guint64 document;
};

// post(text). Variadic, like the call function of script replies: the engine
// hands such a function its arguments as they are.
void post(GPtrArray* arguments, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  if (arguments->len != 1 || !jsc_value_is_string(static_cast<JSCValue*>(g_ptr_array_index(arguments, 0)))) {
    jsc_context_throw_with_name(context, "TypeError", "a posted message is one text");
    return;
  }
  // Weakly held, since the function may outlive its page.
  auto* poster = static_cast<Poster*>(data);
  const GObjectPtr<WebKitWebPage> page = poster->page.get<WebKitWebPage>();
  if (!page) return;
  const GCharPtr address = document_address(context);
  const GBytesPtr text(jsc_value_to_string_as_bytes(static_cast<JSCValue*>(g_ptr_array_index(arguments, 0))));
  GVariant* parameters = g_variant_new("(s@ayt)", address.get(),
                                       g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, text.get(), TRUE),
                                       poster->document);
  webkit_web_page_send_message_to_view(page.get(), webkit_user_message_new(kPostMessage, parameters), nullptr,
                                       nullptr, nullptr);
}

// What an evaluated reply script would do in the document that posted the
// call, while the page still shows it: call its reply function with the
// identifier and the value, or, in a document without the bridge, write a
// console warning. The value is parsed as JSON, not compiled as a script.
gboolean reply_received(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kReplyMessage) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kReplyType))) return TRUE;
  guint64 document = 0;
  guint32 id = 0;
  GVariant* json = nullptr;
  g_variant_get(parameters, "(tu@ay)", &document, &id, &json);
  const GVariantPtr owner(json);
  TopDocument* top = top_document(page);
  if (!top || document != top->number) return TRUE;  // its document has gone
  const GObjectPtr<WebKitFrame> frame = top->frame.get<WebKitFrame>();
  if (!frame) return TRUE;  // no document to take it
  const GObjectPtr<JSCContext> context = adopt(webkit_frame_get_js_context(frame.get()));
  const GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context.get()));
  static const std::string reply_function(bridge::kReplyFunction);
  const GObjectPtr<JSCValue> deliver = adopt(jsc_value_object_get_property(global.get(), reply_function.c_str()));
  if (jsc_value_is_function(deliver.get())) {
    // Null when the text is not JSON, which the host never sends.
    const GObjectPtr<JSCValue> value = adopt(jsc_value_new_from_json(context.get(), g_variant_get_bytestring(json)));
    if (value) adopt(jsc_value_function_call(deliver.get(), G_TYPE_UINT, id, JSC_TYPE_VALUE, value.get(), G_TYPE_NONE));
  } else {
    const std::string warning =
        std::string(bridge::kLostReplyHead) + std::to_string(id) + std::string(bridge::kLostReplyTail);
    const GObjectPtr<JSCValue> console = adopt(jsc_value_object_get_property(global.get(), "console"));
    if (jsc_value_is_object(console.get()))
      adopt(jsc_value_object_invoke_method(console.get(), "warn", G_TYPE_STRING, warning.c_str(), G_TYPE_NONE));
  }
  // What the page's function throws is the page's affair, as it would be in
  // an evaluated script.
  jsc_context_clear_exception(context.get());
  return TRUE;
}

}  // namespace

void deliver_replies(WebKitWebPage* page) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(reply_received), nullptr);
}

void number_documents(guint32 process) { process_number = process; }

void serve_top_document(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame) {
  const guint64 document = process_number << 32 | ++documents_started;
  g_object_set_data_full(G_OBJECT(page), kTopDocumentKey, new TopDocument{WeakRef(frame), document},
                         [](gpointer data) { delete static_cast<TopDocument*>(data); });
  const GObjectPtr<JSCValue> function = adopt(jsc_value_new_function_variadic(
      context, nullptr, G_CALLBACK(post), new Poster{WeakRef(page), document},
      [](gpointer data) { delete static_cast<Poster*>(data); }, G_TYPE_NONE));
  // window.ipc takes it.
  leave_function(context, bridge::kPostFunction, function.get());
}

}  // namespace sash::gtk::posted_messages
