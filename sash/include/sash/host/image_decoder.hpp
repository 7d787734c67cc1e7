// The platform's image loader, which the image area decodes files with. The
// host implements it; the core never links an image library.
#pragma once

#include <cstdint>

#include "sash/bytes.hpp"
#include "sash/result.hpp"

namespace sash {

// 8-bit RGBA pixels, rows top to bottom, no padding.
struct RgbaImage {
  std::uint32_t width = 0, height = 0;
  Bytes rgba;  // width * height * 4 bytes
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // PNG, JPEG, ICO and whatever else the platform reads, to RGBA; an error
  // that says why when the bytes are no image it knows.
  virtual Result<RgbaImage> decode(const Bytes& encoded) const = 0;
};

}  // namespace sash
