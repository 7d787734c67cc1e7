// Byte-level helpers for checking image files in tests. Written apart from the
// readers under test, so a check does not share their mistakes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace sash::testing {

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }
inline std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}
inline std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

inline std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// What a PNG file says about itself; `problem` is empty when its chunk
// structure (lengths, CRCs, IHDR first, IEND last) is sound.
struct PngSummary {
  std::string problem;
  std::uint32_t width = 0, height = 0;
  unsigned bit_depth = 0, colour_type = 0, compression = 0, filter = 0, interlace = 0;
};

inline PngSummary summarise_png(std::span<const std::uint8_t> png) {
  static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PngSummary s;
  if (png.size() < 8 || !std::equal(std::begin(signature), std::end(signature), png.begin())) {
    s.problem = "no PNG signature";
    return s;
  }
  std::size_t at = 8;
  bool first = true;
  while (true) {
    if (at + 12 > png.size()) {
      s.problem = "truncated chunk at " + std::to_string(at);
      return s;
    }
    const std::uint32_t length = be32(png, at);
    if (length > png.size() - at - 12) {
      s.problem = "chunk at " + std::to_string(at) + " runs past the end";
      return s;
    }
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    const auto typed = png.subspan(at + 4, 4 + length);
    if (crc32(typed) != be32(png, at + 8 + length)) {
      s.problem = "bad CRC in " + type;
      return s;
    }
    if (first) {
      if (type != "IHDR" || length != 13) {
        s.problem = "first chunk is not a 13-byte IHDR";
        return s;
      }
      s.width = be32(png, at + 8);
      s.height = be32(png, at + 12);
      s.bit_depth = png[at + 16];
      s.colour_type = png[at + 17];
      s.compression = png[at + 18];
      s.filter = png[at + 19];
      s.interlace = png[at + 20];
      first = false;
    }
    at += 12 + length;
    if (type == "IEND") break;
  }
  if (at != png.size()) s.problem = "bytes after IEND";
  return s;
}

// One entry of an icon file's directory with the bytes it points to (empty
// when they lie outside the file).
struct IcoImage {
  std::uint32_t width_byte, height_byte, colours, reserved, planes, bit_count, bytes, offset;
  std::span<const std::uint8_t> data;
};

inline std::vector<IcoImage> ico_images(std::span<const std::uint8_t> file) {
  std::vector<IcoImage> out;
  if (file.size() < 6) return out;
  const std::uint32_t count = le16(file, 4);
  for (std::uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
    const std::size_t at = 6 + 16 * i;
    IcoImage e{file[at], file[at + 1], file[at + 2], file[at + 3], le16(file, at + 4), le16(file, at + 6),
               le32(file, at + 8), le32(file, at + 12), {}};
    if (std::uint64_t{e.offset} + e.bytes <= file.size()) e.data = file.subspan(e.offset, e.bytes);
    out.push_back(e);
  }
  return out;
}

// Straight RGBA, top-down, from a 32-bit icon bitmap of n pixels.
inline std::vector<std::uint8_t> rgba_of_bitmap(std::span<const std::uint8_t> bmp, std::uint32_t n) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t y = 0; y < n; ++y)
    for (std::uint32_t x = 0; x < n; ++x) {
      const std::uint8_t* p = &bmp[40 + 4 * ((n - 1 - y) * n + x)];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  return out;
}

// The AND-mask bit of a pixel, addressed by its stored (bottom-up) row.
inline bool mask_bit(std::span<const std::uint8_t> bmp, std::uint32_t n, std::uint32_t x, std::uint32_t stored_row) {
  const std::uint32_t stride = (n + 31) / 32 * 4;
  return (bmp[40 + 4 * n * n + stored_row * stride + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace sash::testing
