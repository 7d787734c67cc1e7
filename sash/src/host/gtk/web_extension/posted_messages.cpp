#include "posted_messages.hpp"

#include "page_context.hpp"
#include "posted_message_protocol.hpp"
#include "sash/bridge/names.hpp"
#include "sash/util/glib_ptr.hpp"
#include "weak_ref.hpp"

namespace sash::gtk::posted_messages {
namespace {

// post(text). Variadic, like the call function of script replies: the engine
// hands such a function its arguments as they are.
void post(GPtrArray* arguments, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  if (arguments->len != 1 || !jsc_value_is_string(static_cast<JSCValue*>(g_ptr_array_index(arguments, 0)))) {
    jsc_context_throw_with_name(context, "TypeError", "a posted message is one text");
    return;
  }
  // Weakly held, since the function may outlive its page.
  const GObjectPtr<WebKitWebPage> page = static_cast<WeakRef*>(data)->get<WebKitWebPage>();
  if (!page) return;
  const GCharPtr address = document_address(context);
  const GBytesPtr text(jsc_value_to_string_as_bytes(static_cast<JSCValue*>(g_ptr_array_index(arguments, 0))));
  GVariant* parameters =
      g_variant_new("(s@ay)", address.get(), g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, text.get(), TRUE));
  webkit_web_page_send_message_to_view(page.get(), webkit_user_message_new(kPostMessage, parameters), nullptr,
                                       nullptr, nullptr);
}

}  // namespace

void give_post_function(JSCContext* context, WebKitWebPage* page) {
  const GObjectPtr<JSCValue> function = adopt(jsc_value_new_function_variadic(
      context, nullptr, G_CALLBACK(post), new WeakRef(page), [](gpointer data) { delete static_cast<WeakRef*>(data); },
      G_TYPE_NONE));
  // window.ipc takes it.
  leave_function(context, bridge::kPostFunction, function.get());
}

}  // namespace sash::gtk::posted_messages
