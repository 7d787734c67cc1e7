// Owning handles for GLib values, so no return path forgets a free or an unref.
// Only code that already speaks GLib (the host, the desktop hand-off) uses them.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

namespace sash {

struct GObjectUnref {
  void operator()(gpointer object) const { if (object) g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes ownership of a reference the caller already holds.
template <class T>
GObjectPtr<T> adopt(T* object) { return GObjectPtr<T>(object); }

// Adds a reference and owns it.
template <class T>
GObjectPtr<T> retain(T* object) { return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }

struct GErrorFree {
  void operator()(GError* error) const { if (error) g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { if (bytes) g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GVariantUnref {
  void operator()(GVariant* value) const { if (value) g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// The message of an error a GLib call reported through its GError** argument.
inline std::string take_message(GError* error) {
  const GErrorPtr owned(error);
  return owned ? std::string(owned->message) : std::string("unknown error");
}

}  // namespace sash
