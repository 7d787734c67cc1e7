// What the web process extension reads from a document's script context and
// leaves on it.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string_view>

#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

// The document's own address. `location` and its `href` are fixed properties
// of every window, which no page script can replace.
GCharPtr document_address(JSCContext* context);

// Puts `value` on the global object under `name`, read-only, not enumerable
// and not configurable: neither the page nor a later script of its own can
// remove or change it.
void define_fixed(JSCContext* context, std::string_view name, JSCValue* value);

// Puts `function` on the global object under `name`, configurable: a script
// of ours that runs before any of the page takes it and deletes it, so the
// page never sees it.
void leave_function(JSCContext* context, std::string_view name, JSCValue* function);

}  // namespace sash::gtk
