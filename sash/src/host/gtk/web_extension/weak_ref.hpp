// A weak reference to a GObject that clears itself: what the web process
// extension's page functions hold of their page and frame, which they may
// outlive.
#pragma once

#include <glib-object.h>

#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

struct WeakRef {
  GWeakRef ref;
  explicit WeakRef(gpointer object) { g_weak_ref_init(&ref, object); }
  ~WeakRef() { g_weak_ref_clear(&ref); }
  WeakRef(const WeakRef&) = delete;
  WeakRef& operator=(const WeakRef&) = delete;
  // The object, with a reference of its own, or null once it has gone.
  template <class T>
  GObjectPtr<T> get() { return GObjectPtr<T>(static_cast<T*>(g_weak_ref_get(&ref))); }
};

}  // namespace sash::gtk
