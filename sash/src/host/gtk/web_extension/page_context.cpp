#include "page_context.hpp"

#include <string>

namespace sash::gtk {

GCharPtr document_address(JSCContext* context) {
  const GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context));
  const GObjectPtr<JSCValue> location = adopt(jsc_value_object_get_property(global.get(), "location"));
  const GObjectPtr<JSCValue> href = adopt(jsc_value_object_get_property(location.get(), "href"));
  return GCharPtr(jsc_value_to_string(href.get()));
}

void leave_function(JSCContext* context, std::string_view name, JSCValue* function) {
  const GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context));
  jsc_value_object_define_property_data(global.get(), std::string(name).c_str(), JSC_VALUE_PROPERTY_CONFIGURABLE,
                                        function);
  jsc_context_clear_exception(context);
}

}  // namespace sash::gtk
