// Images as the image area holds them (RgbaImage). Decoding files is the
// host's (its platform's image loader), behind ImageDecoder, so the core stays
// free of any toolkit.
#pragma once

#include <cstdint>
#include <string_view>

#include "sash/areas/resource_table.hpp"
#include "sash/bytes.hpp"
#include "sash/host/image_decoder.hpp"
#include "sash/result.hpp"

namespace sash {

// Larger images are refused: a page's mistake must not take the memory of the machine.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImageBytes = 256ull * 1024 * 1024;

// A width and height within the limits, checked before any pixel is made
// (a decoder checks what a file claims before it decodes).
Result<void> check_image_size(std::uint64_t width, std::uint64_t height);

// The pixels and their size checked against each other and the limits.
Result<RgbaImage> make_rgba_image(Bytes rgba, std::uint64_t width, std::uint64_t height);

class Image : public Resource {
 public:
  explicit Image(RgbaImage pixels) : pixels_(std::move(pixels)) {}
  std::string_view kind() const override { return "Image"; }
  const RgbaImage& pixels() const { return pixels_; }

 private:
  RgbaImage pixels_;
};

}  // namespace sash
