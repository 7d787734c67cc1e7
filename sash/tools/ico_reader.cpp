/*
 * Checks an icon file's directory, then decodes a 32-bit bitmap image from it into top-down RGBA
 * and mask rows. read_bitmap_image is the whole path: read_directory proves that each entry's
 * range lies in the file, the entry of the wanted size is cut out, and decode_bitmap checks its
 * header and exact length before touching pixels. Malformed input comes back as a failed Result
 * whose message gives the offending values. The byte readers check no bounds themselves, so each
 * caller tests the length first.
 */
#include "ico_reader.hpp"

#include <algorithm>
#include <string>

namespace sash::gen::ico {
namespace {

constexpr std::uint32_t kBitmapHeaderBytes = 40;

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::string dims(std::uint32_t w, std::uint32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

Result<Directory> read_directory(std::span<const std::uint8_t> file) {
  if (file.size() < 6)
    return fail("too short for an icon directory (" + std::to_string(file.size()) + " bytes)");
  const auto reserved = u16(file, 0), type = u16(file, 2), count = u16(file, 4);
  if (reserved != 0 || type != 1)
    return fail("not an icon file (reserved " + std::to_string(reserved) + ", type " + std::to_string(type) +
                "; expected 0 and 1)");
  if (count == 0) return fail("the icon directory is empty");
  // Six header bytes plus 16 per entry: three entries end at byte 54. This check covers every
  // fixed-offset read in the loop below.
  const std::size_t table_end = 6 + std::size_t{16} * count;
  if (table_end > file.size())
    return fail("the directory's " + std::to_string(count) + " entries do not fit in " +
                std::to_string(file.size()) + " bytes");

  Directory dir;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    DirectoryEntry e;
    e.width = file[at] == 0 ? 256 : file[at];
    e.height = file[at + 1] == 0 ? 256 : file[at + 1];
    e.colour_count = file[at + 2];
    e.reserved = file[at + 3];
    e.planes = u16(file, at + 4);
    e.bit_count = u16(file, at + 6);
    e.bytes = u32(file, at + 8);
    e.offset = u32(file, at + 12);
    const std::string name = "image " + std::to_string(i + 1) + " (" + dims(e.width, e.height) + ")";
    // 64-bit sums: offset + size of two 32-bit fields must not wrap around.
    if (std::uint64_t{e.offset} + e.bytes > file.size())
      return fail(name + " lies outside the file: bytes " + std::to_string(e.offset) + " to " +
                  std::to_string(std::uint64_t{e.offset} + e.bytes) + " of " + std::to_string(file.size()));
    // Image data may start right after the table at the earliest, which is byte 22 for a single
    // entry.
    if (e.offset < table_end) return fail(name + " overlaps the icon directory");
    if (e.bytes == 0) return fail(name + " is empty");
    dir.entries.push_back(e);
  }
  return dir;
}

bool is_png(std::span<const std::uint8_t> image) {
  static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return image.size() >= sizeof signature && std::equal(std::begin(signature), std::end(signature), image.begin());
}

Result<Image> decode_bitmap(std::span<const std::uint8_t> image, std::uint32_t size) {
  const std::string name = dims(size, size) + " image: ";
  if (image.size() < kBitmapHeaderBytes)
    return fail(name + std::to_string(image.size()) + " bytes is too short for a bitmap header");
  const auto header_size = u32(image, 0);
  // Width and height are signed in the header. A negative height, which marks rows stored top to
  // bottom, therefore fails the comparison below, and the row flip in the copy loop can rely on
  // bottom-up order.
  const auto width = static_cast<std::int32_t>(u32(image, 4));
  const auto height = static_cast<std::int32_t>(u32(image, 8));
  const auto planes = u16(image, 12), bit_count = u16(image, 14);
  const auto compression = u32(image, 16);
  if (header_size != kBitmapHeaderBytes)
    return fail(name + "bitmap header size is " + std::to_string(header_size) + ", expected 40");
  // The height covers the colour pixels and the mask below them, hence 2N.
  if (width != static_cast<std::int64_t>(size) || height != 2 * static_cast<std::int64_t>(size))
    return fail(name + "bitmap is " + std::to_string(width) + "x" + std::to_string(height) + ", expected " +
                dims(size, 2 * size) + " (colour and mask)");
  if (planes != 1) return fail(name + std::to_string(planes) + " planes, expected 1");
  if (bit_count != 32) return fail(name + std::to_string(bit_count) + " bits per pixel, expected 32");
  if (compression != 0) return fail(name + "compression " + std::to_string(compression) + ", expected 0 (none)");

  const std::size_t n = size;
  // Mask rows hold one bit per pixel, padded to a multiple of four bytes: 32 pixels take 4 bytes,
  // 48 take 8.
  const std::size_t mask_stride = (n + 31) / 32 * 4;
  const std::size_t colour_at = kBitmapHeaderBytes, mask_at = colour_at + 4 * n * n;
  const std::size_t expected = mask_at + mask_stride * n;
  // The copy loop indexes without further checks and depends on this exact match. For size 32 the
  // total is 40 + 4096 + 128 = 4264 bytes.
  if (image.size() != expected)
    return fail(name + std::to_string(image.size()) + " bytes stored, expected " + std::to_string(expected));

  Image out;
  out.width = out.height = size;
  out.rgba.resize(4 * n * n);
  out.mask.resize(n * n);
  for (std::size_t row = 0; row < n; ++row) {
    // Stored rows run bottom to top.
    const std::size_t src_row = n - 1 - row;
    for (std::size_t x = 0; x < n; ++x) {
      const std::size_t src = colour_at + 4 * (src_row * n + x), dst = 4 * (row * n + x);
      // Stored pixels are blue, green, red, alpha; swapping the first and third bytes gives RGBA.
      out.rgba[dst + 0] = image[src + 2];
      out.rgba[dst + 1] = image[src + 1];
      out.rgba[dst + 2] = image[src + 0];
      out.rgba[dst + 3] = image[src + 3];
      // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of the row's second
      // byte. The mask uses the same flipped row as the colours, so both outputs line up.
      const std::uint8_t mask_byte = image[mask_at + src_row * mask_stride + x / 8];
      out.mask[row * n + x] = (mask_byte >> (7 - x % 8)) & 1;
    }
  }
  return out;
}

Result<Image> read_bitmap_image(std::span<const std::uint8_t> file, std::uint32_t size) {
  auto dir = read_directory(file);
  if (!dir) return fail(dir.error());
  bool png_found = false;
  std::string sizes;
  for (const auto& e : dir->entries) {
    // In range for any entry, because read_directory has already refused those reaching past the
    // end of the file.
    const auto data = file.subspan(e.offset, e.bytes);
    if (e.width == size && e.height == size) {
      // The first bitmap of the wanted size settles the result, even if decoding it fails. A PNG
      // of that size is only remembered, since a later entry may hold the same size as a bitmap.
      if (!is_png(data)) return decode_bitmap(data, size);
      png_found = true;
    }
    sizes += (sizes.empty() ? "" : ", ") + dims(e.width, e.height);
  }
  // Reached only when no bitmap of this size was found, so a PNG match gets its own message
  // instead of being reported as a missing size.
  if (png_found) return fail("the " + dims(size, size) + " image is stored as PNG, not as a bitmap");
  return fail("no " + dims(size, size) + " image (the file has " + sizes + ")");
}

}  // namespace sash::gen::ico
