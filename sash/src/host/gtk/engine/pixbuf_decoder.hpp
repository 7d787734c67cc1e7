// Image files to RGBA through GdkPixbuf's loaders (PNG, JPEG, ICO, GIF, BMP,
// and whatever other loaders the system has installed).
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "sash/host/image_decoder.hpp"
#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

class PixbufDecoder : public ImageDecoder {
 public:
  Result<RgbaImage> decode(const Bytes& encoded) const override;
};

// A pixbuf of the image's pixels (for icons in menus), sharing nothing with it.
GObjectPtr<GdkPixbuf> pixbuf_of(const RgbaImage& image);

}  // namespace sash::gtk
