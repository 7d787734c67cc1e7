// The committed icon set: the files of the configuration's icon list, read with
// this test's own parsing, and the reader's view of the 16-pixel image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "ico_reader.hpp"
#include "image_bytes.hpp"

namespace sash::testing {
namespace {

const std::filesystem::path kIcons = std::filesystem::path(SOURCE_ROOT) / "native" / "icons";

// What the directory should say about one image. stored_bytes is compared only for bitmaps, as the
// length of a PNG depends on its compression.
struct ListedImage {
  std::uint32_t size, stored_bytes;  // 0: any size (PNG)
  bool png;
};
// A bitmap takes 40 bytes of header, four per pixel, and mask rows padded to 32 bits. For 48
// pixels that is 40 + 9216 + 48 * 8 = 9640. The order matters too, as the tests compare by index.
constexpr ListedImage kListed[] = {
    {16, 1128, false},   {24, 2440, false},   {32, 4264, false},    {48, 9640, false},    {64, 16936, false},
    {96, 38056, false},  {128, 67624, false}, {192, 152104, false}, {256, 0, true},
};

// Checks the header for 8 bits per channel and colour type 6, which is RGB with alpha. The path
// serves only to label failures, and EXPECT lets one run report every field that differs.
void expect_rgba_png(const std::filesystem::path& path, std::span<const std::uint8_t> png, std::uint32_t size) {
  const PngSummary s = summarise_png(png);
  EXPECT_EQ(s.problem, "") << path;
  EXPECT_EQ(s.width, size) << path;
  EXPECT_EQ(s.height, size) << path;
  EXPECT_EQ(s.bit_depth, 8u) << path;
  EXPECT_EQ(s.colour_type, 6u) << path;
  EXPECT_EQ(s.compression, 0u) << path;
  EXPECT_EQ(s.filter, 0u) << path;
  EXPECT_EQ(s.interlace, 0u) << path;
}

TEST(IconFile, DirectoryListsNineImagesSmallestFirstWithTheListedFigures) {
  const auto file = file_bytes(kIcons / "icon.ico");
  ASSERT_GE(file.size(), 6u);
  EXPECT_EQ(le16(file, 0), 0u);
  EXPECT_EQ(le16(file, 2), 1u);
  const auto images = ico_images(file);
  ASSERT_EQ(images.size(), std::size(kListed));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto& got = images[i];
    const auto& want = kListed[i];
    SCOPED_TRACE("image " + std::to_string(i + 1));
    // The size field is a single byte, so 256 appears as 0 while the smaller sizes stay as they
    // are.
    EXPECT_EQ(got.width_byte, want.size % 256);
    EXPECT_EQ(got.height_byte, want.size % 256);
    EXPECT_EQ(got.colours, 0u);
    EXPECT_EQ(got.reserved, 0u);
    EXPECT_EQ(got.planes, 1u);
    EXPECT_EQ(got.bit_count, 32u);
    if (!want.png) {
      EXPECT_EQ(got.bytes, want.stored_bytes);
    }
    ASSERT_EQ(got.data.size(), got.bytes) << "image data outside the file";
    // Image data may not begin inside the directory, which for nine images ends at 6 + 16 * 9 =
    // 150.
    EXPECT_GE(got.offset, 6u + 16 * images.size());
  }
}

TEST(IconFile, BitmapsHaveTheirHeadersAndAMaskSetExactlyWhereAlphaIsZero) {
  const auto file = file_bytes(kIcons / "icon.ico");
  const auto images = ico_images(file);
  ASSERT_EQ(images.size(), std::size(kListed));
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (kListed[i].png) continue;
    const std::uint32_t n = kListed[i].size;
    const auto bmp = images[i].data;
    SCOPED_TRACE(std::to_string(n) + " pixels");
    // The fixed offsets and the pixel loop below rely on this length, so a mismatch stops the test
    // here.
    ASSERT_EQ(bmp.size(), kListed[i].stored_bytes);
    EXPECT_EQ(le32(bmp, 0), 40u);
    EXPECT_EQ(le32(bmp, 4), n);
    EXPECT_EQ(le32(bmp, 8), 2 * n);
    EXPECT_EQ(le16(bmp, 12), 1u);
    EXPECT_EQ(le16(bmp, 14), 32u);
    EXPECT_EQ(le32(bmp, 16), 0u);
    EXPECT_EQ(le32(bmp, 20), 4 * n * n);
    // Counted afresh for every image, so each size must show all three kinds by itself. A kind
    // that never occurs reads as 0 and fails its expectation.
    std::map<std::string, int> alphas;
    for (std::uint32_t row = 0; row < n; ++row)
      for (std::uint32_t x = 0; x < n; ++x) {
        // The fourth byte of each stored pixel is alpha. No row is flipped here, because colours
        // and mask are both stored bottom-up and are compared in that order.
        const std::uint8_t alpha = bmp[40 + 4 * (row * n + x) + 3];
        ASSERT_EQ(mask_bit(bmp, n, x, row), alpha == 0) << "stored row " << row << ", column " << x;
        ++alphas[alpha == 0 ? "clear" : alpha == 255 ? "opaque" : "partial"];
      }
    // The artwork is anti-aliased on a transparent ground: all three kinds occur.
    EXPECT_GT(alphas["clear"], 0);
    EXPECT_GT(alphas["opaque"], 0);
    EXPECT_GT(alphas["partial"], 0);
  }
}

TEST(IconFile, LargestImageIsA256PixelRgbaPng) {
  const auto file = file_bytes(kIcons / "icon.ico");
  const auto images = ico_images(file);
  // Makes sure that index 8, the last place in the list, exists before it is used.
  ASSERT_EQ(images.size(), 9u);
  expect_rgba_png(kIcons / "icon.ico", images[8].data, 256);
}

TEST(IconFile, ReaderGivesTheSixteenPixelPictureTopDownInRgba) {
  const auto file = file_bytes(kIcons / "icon.ico");
  const auto images = ico_images(file);
  ASSERT_FALSE(images.empty());
  ASSERT_EQ(images[0].data.size(), 1128u);
  // This conversion is separate from the reader under test, so the two can't share a mistake in
  // row or channel order.
  const auto want = rgba_of_bitmap(images[0].data, 16);

  // The comparison only means something if a converter that flips no rows,
  // swaps no channels or premultiplies would give a different answer.
  bool coloured_clear = false, red_differs_from_blue = false, rows_differ = false;
  for (std::size_t p = 0; p < 256; ++p) {
    coloured_clear |= want[4 * p + 3] == 0 && (want[4 * p] | want[4 * p + 1] | want[4 * p + 2]) != 0;
    red_differs_from_blue |= want[4 * p] != want[4 * p + 2];
    // Compares each pixel's red with that of the pixel mirrored top to bottom: p = 0 is set
    // against p = 240, the first pixel of the last row.
    rows_differ |= want[4 * p] != want[4 * ((15 - p / 16) * 16 + p % 16)];
  }
  ASSERT_TRUE(coloured_clear && red_differs_from_blue && rows_differ);

  const auto got = gen::ico::read_bitmap_image(file, 16);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->width, 16u);
  EXPECT_EQ(got->height, 16u);
  ASSERT_EQ(got->rgba.size(), 1024u);
  // The message turns the byte index back into a position: i = 70 is column 1, row 1, channel 2.
  for (std::size_t i = 0; i < 1024; ++i)
    ASSERT_EQ(got->rgba[i], want[i]) << "pixel " << i / 4 % 16 << "," << i / 64 << " channel " << i % 4;
}

TEST(IconSet, PngFilesHaveTheirListedSizes) {
  // The @2x file is the double-density version of the 128-pixel one, hence 256 pixels.
  const std::pair<const char*, std::uint32_t> files[] = {
      {"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};
  for (const auto& [name, size] : files) expect_rgba_png(kIcons / name, file_bytes(kIcons / name), size);
}

TEST(IconSet, IcnsHoldsPngEntriesOfTheSizesTheirTypesName) {
  // Maps an entry type to its width in pixels. Different types can hold the same size, as icp5 and
  // ic11 both do with 32, so the type can't be worked out from the picture.
  const std::map<std::string, std::uint32_t> png_types = {
      {"icp4", 16}, {"icp5", 32}, {"icp6", 64},  {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
      {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512}};
  const auto file = file_bytes(kIcons / "icon.icns");
  ASSERT_GE(file.size(), 8u);
  ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "icns");
  // Numbers in this format are big-endian, and the file's length includes its own eight-byte
  // header.
  ASSERT_EQ(be32(file, 4), file.size());

  std::vector<std::pair<std::string, std::uint32_t>> toc, entries;
  std::size_t at = 8;
  while (at < file.size()) {
    ASSERT_LE(at + 8, file.size());
    const std::string type(file.begin() + at, file.begin() + at + 4);
    const std::uint32_t length = be32(file, at + 4);
    // An entry's length counts its eight-byte header too. Anything smaller would make length - 8
    // wrap round, and a length of 0 would keep the loop at the same place for ever.
    ASSERT_GE(length, 8u) << type;
    ASSERT_LE(at + length, file.size()) << type;
    const auto data = std::span(file).subspan(at + 8, length - 8);
    if (type == "TOC ") {
      ASSERT_TRUE(entries.empty()) << "the table of contents comes first";
      // Each row of the table is a four-byte type and a four-byte length.
      for (std::size_t t = 0; t + 8 <= data.size(); t += 8)
        toc.emplace_back(std::string(data.begin() + t, data.begin() + t + 4), be32(data, t + 4));
    } else {
      const auto size = png_types.find(type);
      ASSERT_NE(size, png_types.end()) << "entry " << type << " is not a PNG-based type";
      expect_rgba_png(kIcons / ("icon.icns:" + type), data, size->second);
      // Stores the full length with its header, the same figure the table of contents gives, so
      // that the two lists can be compared directly.
      entries.emplace_back(type, length);
    }
    at += length;
  }
  EXPECT_GE(entries.size(), 5u);
  // Equal vectors mean the same types with the same lengths in the same order, so a table left
  // over from an earlier set of images fails.
  EXPECT_EQ(toc, entries);
}

TEST(IconSet, ScriptReproducesTheCommittedFiles) {
  char dir_template[] = "/tmp/sash-icons-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::filesystem::path dir = dir_template;
  // The single quotes keep paths with spaces whole for the shell. The script's error output is
  // discarded, so after a failure the printed command has to be run by hand to see the reason.
  const std::string command = std::string("'") + PYTHON3 + "' '" + SOURCE_ROOT + "/scripts/make-icons' --out '" +
                              dir.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"32x32.png", "128x128.png", "128x128@2x.png", "icon.icns", "icon.ico"}) {
    const auto fresh = file_bytes(dir / name);
    // Checked separately because two empty results would compare equal below and hide a file that
    // was never made.
    EXPECT_FALSE(fresh.empty()) << name;
    // The match is byte for byte, so a change to the script or the artwork needs the icon files
    // regenerated and committed with it.
    EXPECT_TRUE(fresh == file_bytes(kIcons / name)) << name << " differs from a fresh run of scripts/make-icons";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sash::testing
