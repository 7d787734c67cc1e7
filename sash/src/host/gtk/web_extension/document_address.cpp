/*
 * Reads location.href from the context's global object and returns it as a string the caller owns,
 * releasing the values in between.
 */
#include "document_address.hpp"

namespace sash::gtk {

GCharPtr document_address(JSCContext* context) {
  const GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context));
  const GObjectPtr<JSCValue> location = adopt(jsc_value_object_get_property(global.get(), "location"));
  const GObjectPtr<JSCValue> href = adopt(jsc_value_object_get_property(location.get(), "href"));
  return GCharPtr(jsc_value_to_string(href.get()));
}

}  // namespace sash::gtk
