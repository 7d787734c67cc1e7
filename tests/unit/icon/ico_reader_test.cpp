/*
 * Tests the icon reader on files built in memory, so that every byte is known. pixel and mask_bit
 * define a picture by formula, make_bitmap stores it as an icon bitmap, and make_ico puts such
 * images behind a directory. Decoded results go to expect_test_picture, which works out the same
 * formulas again in top-down order. The refusal cases start from one valid file and damage a few
 * bytes each, so a change to the builders' layout also moves the offsets they use.
 */
#include "ico_reader.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace sash::gen::ico {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, low byte first, as the icon format stores its numbers. The buffer must already
// reach past the last byte written, since nothing here grows it.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// The test picture: every channel of every pixel differs, and some fully
// transparent pixels carry colour, which must survive decoding.
std::array<std::uint8_t, 4> pixel(std::uint32_t x, std::uint32_t y) {
  // Every third diagonal is fully transparent yet keeps its colour: pixel(0, 0) is 0, 100, 200
  // with alpha 0, while pixel(1, 0) is 10, 101, 200 with alpha 37.
  const auto alpha = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : (x * 37 + y * 11) % 256);
  return {static_cast<std::uint8_t>(10 * x + y), static_cast<std::uint8_t>(100 + x),
          static_cast<std::uint8_t>(200 - y), alpha};
}
// Deliberately not derived from alpha, so the decoder must read the mask itself.
bool mask_bit(std::uint32_t x, std::uint32_t y) { return (x * 7 + y) % 5 == 0; }

Bytes make_bitmap(std::uint32_t n) {
  // Mask rows hold one bit per pixel, padded to 32 bits: 3 pixels take 4 bytes and 33 pixels take
  // 8.
  const std::uint32_t stride = (n + 31) / 32 * 4;
  Bytes b(40 + 4 * n * n + stride * n);
  put32(b, 0, 40);
  put32(b, 4, n);
  // The header counts the colour rows and the mask rows together, so its height is twice that of
  // the picture.
  put32(b, 8, 2 * n);
  put16(b, 12, 1);
  put16(b, 14, 32);
  put32(b, 20, 4 * n * n);
  for (std::uint32_t row = 0; row < n; ++row) {
    const std::uint32_t y = n - 1 - row;  // rows are stored bottom-up
    for (std::uint32_t x = 0; x < n; ++x) {
      const auto [r, g, bl, a] = pixel(x, y);
      const std::size_t at = 40 + 4 * (row * n + x);
      // The file stores blue first, so red and blue change places against the order pixel returns.
      b[at] = bl, b[at + 1] = g, b[at + 2] = r, b[at + 3] = a;
      // The leftmost pixel is the highest bit of a byte: x = 10 sets 0x20 in the row's second
      // byte. The mask is stored bottom-up like the colours, hence row and not y.
      if (mask_bit(x, y)) b[40 + 4 * n * n + row * stride + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return b;
}

// The PNG signature and four zero bytes: enough for is_png to recognise, but not a picture that
// could be decoded.
Bytes make_png_stub() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0}; }

// An icon file holding the given images, in order.
Bytes make_ico(const std::vector<std::pair<std::uint32_t, Bytes>>& images) {
  Bytes b(6 + 16 * images.size());
  put16(b, 2, 1);
  put16(b, 4, static_cast<std::uint32_t>(images.size()));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto& [size, data] = images[i];
    const std::size_t at = 6 + 16 * i;
    // Width and height have one byte each, so 256 is written as 0.
    b[at] = b[at + 1] = static_cast<std::uint8_t>(size == 256 ? 0 : size);
    put16(b, at + 4, 1);
    put16(b, at + 6, 32);
    put32(b, at + 8, static_cast<std::uint32_t>(data.size()));
    // The image's offset is the file size before its data is appended, so this must come before
    // the insert. A single image starts at 6 + 16 = 22.
    put32(b, at + 12, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), data.begin(), data.end());
  }
  return b;
}

void expect_test_picture(const Image& image, std::uint32_t n) {
  ASSERT_EQ(image.width, n);
  ASSERT_EQ(image.height, n);
  ASSERT_EQ(image.rgba.size(), 4u * n * n);
  // The decoded mask has one byte per pixel, unlike the packed bits in the file. Checking the
  // sizes first keeps the indexing below in range.
  ASSERT_EQ(image.mask.size(), std::size_t{n} * n);
  for (std::uint32_t y = 0; y < n; ++y)
    for (std::uint32_t x = 0; x < n; ++x) {
      const auto want = pixel(x, y);
      const std::size_t at = 4 * (y * n + x);
      for (int c = 0; c < 4; ++c) ASSERT_EQ(image.rgba[at + c], want[c]) << x << "," << y << " channel " << c;
      ASSERT_EQ(image.mask[y * n + x], mask_bit(x, y) ? 1 : 0) << x << "," << y;
    }
}

TEST(IcoReader, TurnsBottomUpBgraIntoTopDownRgbaKeepingTransparentColours) {
  // 3 and 33 pixels: mask rows padded within one word and across two.
  for (std::uint32_t n : {3u, 16u, 33u}) {
    SCOPED_TRACE(n);
    const auto image = decode_bitmap(make_bitmap(n), n);
    ASSERT_TRUE(image) << image.error();
    expect_test_picture(*image, n);
  }
}

TEST(IcoReader, FindsTheRequestedBitmapAmongOtherImages) {
  // The wanted image is placed last, so a reader that simply takes the first one fails. The middle
  // entry checks that a stored 0 is read as 256.
  const Bytes file = make_ico({{24, make_bitmap(24)}, {256, make_png_stub()}, {16, make_bitmap(16)}});
  const auto dir = read_directory(file);
  ASSERT_TRUE(dir) << dir.error();
  ASSERT_EQ(dir->entries.size(), 3u);
  EXPECT_EQ(dir->entries[1].width, 256u);
  EXPECT_EQ(dir->entries[1].height, 256u);
  EXPECT_TRUE(is_png(std::span(file).subspan(dir->entries[1].offset, dir->entries[1].bytes)));
  EXPECT_FALSE(is_png(std::span(file).subspan(dir->entries[2].offset, dir->entries[2].bytes)));

  const auto image = read_bitmap_image(file, 16);
  ASSERT_TRUE(image) << image.error();
  expect_test_picture(*image, 16);
}

TEST(IcoReader, RefusesMalformedFilesNamingTheProblem) {
  // Each case damages a valid file holding one 16x16 bitmap at offset 22.
  using Edit = std::function<void(Bytes&)>;
  // In the valid file bytes 6 and 7 hold the entry's width and height, 14 its length, 18 its
  // offset, and the bitmap header starts at 22. The huge offset shows that the end is computed in
  // more than 32 bits: 4294967280 + 1128 = 4294968408. The last case also appends a byte, so that
  // the image still lies inside the file and the length check is the one that refuses it.
  const std::pair<Edit, std::string> cases[] = {
      {[](Bytes& b) { b.clear(); }, "too short for an icon directory (0 bytes)"},
      {[](Bytes& b) { b.resize(5); }, "too short for an icon directory (5 bytes)"},
      {[](Bytes& b) { put16(b, 2, 2); }, "not an icon file (reserved 0, type 2; expected 0 and 1)"},
      {[](Bytes& b) { put16(b, 0, 1); }, "not an icon file (reserved 1, type 1; expected 0 and 1)"},
      {[](Bytes& b) { put16(b, 4, 0); }, "the icon directory is empty"},
      {[](Bytes& b) { put16(b, 4, 2), b.resize(30); }, "the directory's 2 entries do not fit in 30 bytes"},
      {[](Bytes& b) { b.pop_back(); }, "image 1 (16x16) lies outside the file: bytes 22 to 1150 of 1149"},
      {[](Bytes& b) { put32(b, 18, 0xFFFFFFF0u); },
       "image 1 (16x16) lies outside the file: bytes 4294967280 to 4294968408 of 1150"},
      {[](Bytes& b) { put32(b, 18, 10); }, "image 1 (16x16) overlaps the icon directory"},
      {[](Bytes& b) { put32(b, 14, 0); }, "image 1 (16x16) is empty"},
      {[](Bytes& b) { b[6] = b[7] = 24; }, "no 16x16 image (the file has 24x24)"},
      {[](Bytes& b) { b[22] = 0x89, b[23] = 'P', b[24] = 'N', b[25] = 'G', b[26] = '\r', b[27] = '\n', b[28] = 0x1a,
                      b[29] = '\n'; },
       "the 16x16 image is stored as PNG, not as a bitmap"},
      {[](Bytes& b) { put32(b, 14, 20); }, "16x16 image: 20 bytes is too short for a bitmap header"},
      {[](Bytes& b) { put32(b, 22, 12); }, "16x16 image: bitmap header size is 12, expected 40"},
      {[](Bytes& b) { put32(b, 22 + 8, 16); }, "16x16 image: bitmap is 16x16, expected 16x32 (colour and mask)"},
      {[](Bytes& b) { put32(b, 22 + 8, 0xFFFFFFE0u); },
       "16x16 image: bitmap is 16x-32, expected 16x32 (colour and mask)"},
      {[](Bytes& b) { put32(b, 22 + 4, 17); }, "16x16 image: bitmap is 17x32, expected 16x32 (colour and mask)"},
      {[](Bytes& b) { put16(b, 22 + 12, 2); }, "16x16 image: 2 planes, expected 1"},
      {[](Bytes& b) { put16(b, 22 + 14, 24); }, "16x16 image: 24 bits per pixel, expected 32"},
      {[](Bytes& b) { put32(b, 22 + 16, 3); }, "16x16 image: compression 3, expected 0 (none)"},
      {[](Bytes& b) { put32(b, 14, 1100); }, "16x16 image: 1100 bytes stored, expected 1128"},
      {[](Bytes& b) { put32(b, 14, 1129), b.push_back(0); }, "16x16 image: 1129 bytes stored, expected 1128"},
  };
  const Bytes valid = make_ico({{16, make_bitmap(16)}});
  // Without this check, a builder that produced a bad file could make the refusals below pass for
  // the wrong reason.
  ASSERT_TRUE(read_bitmap_image(valid, 16));
  for (const auto& [edit, message] : cases) {
    // Each edit works on a new copy, so the damage of one case doesn't carry over into the next.
    Bytes file = valid;
    edit(file);
    const auto image = read_bitmap_image(file, 16);
    ASSERT_FALSE(image) << message;
    // The whole text is compared, so rewording a message, or changing which check runs first,
    // means updating the table.
    EXPECT_EQ(image.error(), message);
  }
}

}  // namespace
}  // namespace sash::gen::ico
