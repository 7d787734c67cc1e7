#include "web_extension/permission_states.hpp"

#include <memory>
#include <string>

#include "desktop/permission_state_protocol.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "sash_extension_scripts.hpp"
#include "web_extension/weak_ref.hpp"

namespace sash::gtk::permission_states {
namespace {

constexpr const char* kNoAnswer = "prompt";

// What the function holds: its page and frame, weakly, since it may outlive them.
struct Target {
  WeakRef page;
  WeakRef frame;
};

// One question on its way to the view: the document's frame, weakly, and its reply function.
struct Pending {
  WeakRef frame;
  GObjectPtr<JSCValue> reply;
};

void reply(Pending& pending, const char* state) {
  const GObjectPtr<WebKitFrame> frame = pending.frame.get<WebKitFrame>();
  if (!frame) return;
  // Only to the document that asked: the frame may show another one by now.
  JSCContext* context = jsc_value_get_context(pending.reply.get());
  const GObjectPtr<JSCContext> current = adopt(webkit_frame_get_js_context(frame.get()));
  if (current.get() != context) return;
  adopt(jsc_value_function_call(pending.reply.get(), G_TYPE_STRING, state, G_TYPE_NONE));
  jsc_context_clear_exception(context);
}

void answered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GError* error = nullptr;
  const GObjectPtr<WebKitUserMessage> answer =
      adopt(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error));
  const GErrorPtr failed(error);
  GVariant* parameters = answer ? webkit_user_message_get_parameters(answer.get()) : nullptr;
  // No answer (the view went, or no host answers this): the engine's own stands.
  const bool readable = parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(kStateType));
  reply(*pending, readable ? g_variant_get_string(parameters, nullptr) : kNoAnswer);
}

// remembered(name, reply). Variadic, as the extension's other page functions.
void remembered(GPtrArray* arguments, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  const auto argument = [arguments](guint i) { return static_cast<JSCValue*>(g_ptr_array_index(arguments, i)); };
  if (arguments->len != 2 || !jsc_value_is_string(argument(0)) || !jsc_value_is_function(argument(1))) {
    jsc_context_throw_with_name(context, "TypeError", "a permission's name and a function");
    return;
  }
  auto* target = static_cast<Target*>(data);
  const GObjectPtr<WebKitWebPage> page = target->page.get<WebKitWebPage>();
  const GObjectPtr<WebKitFrame> frame = target->frame.get<WebKitFrame>();
  if (!page || !frame) return;
  const GCharPtr name(jsc_value_to_string(argument(0)));
  webkit_web_page_send_message_to_view(page.get(),
                                       webkit_user_message_new(kStateMessage, g_variant_new_string(name.get())),
                                       nullptr, answered, new Pending{WeakRef(frame.get()), retain(argument(1))});
}

}  // namespace

void tell_remembered_states(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame) {
  const std::string source(scripts::permission_query_js);
  const GObjectPtr<JSCValue> install = adopt(jsc_context_evaluate(context, source.data(), static_cast<gssize>(source.size())));
  const GObjectPtr<JSCValue> function = adopt(jsc_value_new_function_variadic(
      context, nullptr, G_CALLBACK(remembered), new Target{WeakRef(page), WeakRef(frame)},
      [](gpointer data) { delete static_cast<Target*>(data); }, G_TYPE_NONE));
  if (install && jsc_value_is_function(install.get()))
    adopt(jsc_value_function_call(install.get(), JSC_TYPE_VALUE, function.get(), G_TYPE_NONE));
  jsc_context_clear_exception(context);
}

}  // namespace sash::gtk::permission_states
