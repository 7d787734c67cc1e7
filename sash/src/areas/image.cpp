/*
 * Turns raw RGBA bytes into an image only if its sides are within limits and the byte count fits
 * them exactly; the size check needs no pixels, so it can also run alone.
 */
#include "sash/areas/image.hpp"

#include <string>

namespace sash {

Result<void> check_image_size(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0)
    return fail("an image needs a width and a height of at least 1, not " + std::to_string(width) + " by " +
                std::to_string(height));
  if (width > kMaxImageSide || height > kMaxImageSide)
    return fail("an image may be at most " + std::to_string(kMaxImageSide) + " pixels wide and high, not " +
                std::to_string(width) + " by " + std::to_string(height));
  // The side limit must come before this product: unchecked, 2^32 by 2^30 would wrap to 0 here and
  // pass the byte limit.
  const std::uint64_t expected = width * height * 4;
  if (expected > kMaxImageBytes)
    return fail("an image of " + std::to_string(width) + " by " + std::to_string(height) + " pixels exceeds " +
                std::to_string(kMaxImageBytes) + " bytes of RGBA");
  return {};
}

Result<RgbaImage> make_rgba_image(Bytes rgba, std::uint64_t width, std::uint64_t height) {
  if (auto size = check_image_size(width, height); !size) return fail(size.error());
  const std::uint64_t expected = width * height * 4;
  // Too many bytes fail like too few: 2 by 3 pixels take exactly 24.
  if (rgba.size() != expected)
    return fail("RGBA pixels of a " + std::to_string(width) + " by " + std::to_string(height) + " image take " +
                std::to_string(expected) + " bytes, but " + std::to_string(rgba.size()) + " were given");
  // The narrowing keeps both values only while kMaxImageSide fits in 32 bits.
  return RgbaImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(rgba)};
}

}  // namespace sash
