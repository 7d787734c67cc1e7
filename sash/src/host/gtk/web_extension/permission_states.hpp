// Web process extension: navigator.permissions.query in application pages
// tells what the user answered, which the engine keeps to itself until the
// page asks again (sash/js/permission_query.js).
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace sash::gtk::permission_states {

// In the document of `frame` whose script context is `context`, before any of its scripts runs.
void tell_remembered_states(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame);

}  // namespace sash::gtk::permission_states
