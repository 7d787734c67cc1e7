// The address of the document a script context belongs to, read from the
// document itself.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include "sash/util/glib_ptr.hpp"

namespace sash::gtk {

// `location` and its `href` are fixed properties of every window, which no
// page script can replace.
GCharPtr document_address(JSCContext* context);

}  // namespace sash::gtk
