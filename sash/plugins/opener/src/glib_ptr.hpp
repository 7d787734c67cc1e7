// Owning handles for the GLib values the desktop hand-off uses, so that no
// return path forgets a free or an unref.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

namespace sash::opener {

struct GObjectUnref {
  void operator()(gpointer object) const { if (object) g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { if (error) g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GVariantUnref {
  void operator()(GVariant* value) const { if (value) g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// The message of an error a GLib call reported through its GError** argument.
inline std::string take_message(GError* error) {
  const GErrorPtr owned(error);
  return owned ? std::string(owned->message) : std::string("unknown error");
}

}  // namespace sash::opener
