// Reading Windows icon files (.ico): the directory, and the 32-bit bitmap images
// that it points to. The build uses it to take the default window icon from the
// application's icon file; the resource check uses it to read icon images back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sash/result.hpp"

namespace sash::gen::ico {

struct DirectoryEntry {
  std::uint32_t width = 0, height = 0;  // a 0 byte in the file means 256
  std::uint8_t colour_count = 0, reserved = 0;
  std::uint16_t planes = 0, bit_count = 0;
  std::uint32_t bytes = 0, offset = 0;
};

struct Directory {
  std::vector<DirectoryEntry> entries;  // in file order
};

// A decoded image: straight RGBA rows top to bottom, plus the AND mask
// (1 = transparent) top to bottom, one value per pixel.
struct Image {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<std::uint8_t> mask;
};

// The directory, with every entry checked to lie inside the file.
Result<Directory> read_directory(std::span<const std::uint8_t> file);

// True when an image's stored bytes are a PNG file rather than a bitmap.
bool is_png(std::span<const std::uint8_t> image);

// One stored image of 32-bit bitmap form (40-byte header, BGRA rows bottom-up,
// then the 1-bit mask), as it sits in an icon file or in an icon resource.
// `size` is the width and height the directory promises for it.
Result<Image> decode_bitmap(std::span<const std::uint8_t> image, std::uint32_t size);

// The bitmap image of the given width and height from a whole icon file.
Result<Image> read_bitmap_image(std::span<const std::uint8_t> file, std::uint32_t size);

}  // namespace sash::gen::ico
