/*
 * Turns an encoded image into tightly packed RGBA bytes and turns such bytes back into a
 * GdkPixbuf. Decoding feeds the whole input to a loader, closes it, turns the picture upright,
 * adds alpha and copies the rows out. Failures of the loader or an unexpected pixel layout come
 * back as a failed Result.
 */
#include "pixbuf_decoder.hpp"

#include <cstring>

#include "sash/areas/image.hpp"

namespace sash::gtk {

Result<RgbaImage> PixbufDecoder::decode(const Bytes& encoded) const {
  const auto loader = adopt(gdk_pixbuf_loader_new());
  GError* error = nullptr;
  if (!gdk_pixbuf_loader_write(loader.get(), encoded.data(), encoded.size(), &error)) {
    // GdkPixbuf warns about a loader released unclosed. No error is asked for, since the one from
    // the write is reported.
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    return fail("the bytes are no image this platform reads: " + take_message(error));
  }
  // Closing ends the input, so a truncated file may fail only here.
  if (!gdk_pixbuf_loader_close(loader.get(), &error))
    return fail("the bytes are no image this platform reads: " + take_message(error));
  GdkPixbuf* loaded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!loaded) return fail("the bytes are no image this platform reads");
  // A JPEG taken sideways is shown upright, as every image viewer shows it.
  const auto upright = adopt(gdk_pixbuf_apply_embedded_orientation(loaded));
  const auto rgba = adopt(gdk_pixbuf_add_alpha(upright.get(), FALSE, 0, 0, 0));
  if (!rgba || gdk_pixbuf_get_bits_per_sample(rgba.get()) != 8 || gdk_pixbuf_get_n_channels(rgba.get()) != 4)
    return fail("the image's pixels have a layout other than 8-bit RGBA");
  const int width = gdk_pixbuf_get_width(rgba.get());
  const int height = gdk_pixbuf_get_height(rgba.get());
  const int stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba.get());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  Bytes bytes(row * static_cast<std::size_t>(height));
  // Rows may be padded in the pixbuf but not in the result. At width 3 a row is 12 bytes; with a
  // stride of 16, row 2 is read from byte 32 and written at byte 24.
  for (int y = 0; y < height; ++y)
    std::memcpy(bytes.data() + row * static_cast<std::size_t>(y), pixels + static_cast<std::size_t>(stride) * y, row);
  return make_rgba_image(std::move(bytes), static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

GObjectPtr<GdkPixbuf> pixbuf_of(const RgbaImage& image) {
  // g_bytes_new copies the pixels, and the pixbuf keeps its own reference to that copy, so the
  // unref below leaves it valid.
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width) * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace sash::gtk
