// Images as the image area holds them: 8-bit RGBA pixels, rows top to bottom,
// no padding. Decoding files is the host's (its platform's image loader),
// behind ImageDecoder, so the core stays free of any toolkit.
#pragma once

#include <cstdint>
#include <string_view>

#include "sash/areas/resource_table.hpp"
#include "sash/bytes.hpp"
#include "sash/result.hpp"

namespace sash {

struct RgbaImage {
  std::uint32_t width = 0, height = 0;
  Bytes rgba;  // width * height * 4 bytes
};

// Larger images are refused: a page's mistake must not take the memory of the machine.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImageBytes = 256ull * 1024 * 1024;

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

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // PNG, JPEG, ICO and whatever else the platform reads, to RGBA; an error
  // that says why when the bytes are no image it knows.
  virtual Result<RgbaImage> decode(const Bytes& encoded) const = 0;
};

}  // namespace sash
