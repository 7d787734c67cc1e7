#include "engine/pixbuf_decoder.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "sash/areas/image.hpp"

namespace sash::gtk {
namespace {

// Bytes handed to the loader at a time: after each, a size it refused stops the rest.
constexpr std::size_t kChunk = 64 * 1024;

// The loader names the image's size before it sets aside room for the
// pixels: a small file can claim 16,000 by 16,000 pixels (a gigabyte of them).
void size_known(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* refused = static_cast<std::string*>(data);
  if (auto size = check_image_size(width < 0 ? 0 : width, height < 0 ? 0 : height); !size) {
    *refused = size.error();
    // Asking for no pixels at all tells the format's module to stop here.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

}  // namespace

Result<RgbaImage> PixbufDecoder::decode(const Bytes& encoded) const {
  std::string refused;  // outlives the loader that writes it
  const auto loader = adopt(gdk_pixbuf_loader_new());
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(size_known), &refused);
  GError* error = nullptr;
  bool written = true;
  for (std::size_t at = 0; written && refused.empty() && at < encoded.size(); at += kChunk)
    written = gdk_pixbuf_loader_write(loader.get(), encoded.data() + at, std::min(kChunk, encoded.size() - at), &error);
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written && refused.empty() ? &error : nullptr);
  if (!refused.empty()) {
    g_clear_error(&error);
    return fail(refused);
  }
  if (!written || !closed) return fail("the bytes are no image this platform reads: " + take_message(error));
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
  for (int y = 0; y < height; ++y)
    std::memcpy(bytes.data() + row * static_cast<std::size_t>(y), pixels + static_cast<std::size_t>(stride) * y, row);
  return make_rgba_image(std::move(bytes), static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

GObjectPtr<GdkPixbuf> pixbuf_of(const RgbaImage& image) {
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width) * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace sash::gtk
