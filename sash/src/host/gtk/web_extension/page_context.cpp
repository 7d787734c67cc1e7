#include "web_extension/page_context.hpp"

#include <string>

namespace sash::gtk {

GCharPtr document_address(JSCContext* context) {
  const GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context));
  const GObjectPtr<JSCValue> location = adopt(jsc_value_object_get_property(global.get(), "location"));
  const GObjectPtr<JSCValue> href = adopt(jsc_value_object_get_property(location.get(), "href"));
  return GCharPtr(jsc_value_to_string(href.get()));
}

namespace {

void define(JSCContext* context, std::string_view name, JSCValue* value, JSCValuePropertyFlags flags) {
  const GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context));
  jsc_value_object_define_property_data(global.get(), std::string(name).c_str(), flags, value);
  // A window object kept from an earlier document already holds the same
  // fixed value; the engine then reports the redefinition, which changes nothing.
  jsc_context_clear_exception(context);
}

}  // namespace

void define_fixed(JSCContext* context, std::string_view name, JSCValue* value) {
  define(context, name, value, static_cast<JSCValuePropertyFlags>(0));
}

void leave_function(JSCContext* context, std::string_view name, JSCValue* function) {
  define(context, name, function, JSC_VALUE_PROPERTY_CONFIGURABLE);
}

}  // namespace sash::gtk
