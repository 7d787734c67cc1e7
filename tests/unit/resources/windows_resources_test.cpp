// The compiled Windows resources, read back from the .res file the build wrote
// and checked figure by figure against what the executable must carry.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "image_bytes.hpp"
#include "res_file.hpp"
#include "version_block.hpp"

namespace sash::testing {
namespace {

using res::Resource;

// The icon in the source tree, which the compiled images are compared with.
const std::filesystem::path kIco = std::filesystem::path(SOURCE_ROOT) / "native" / "icons" / "icon.ico";

// The common-controls dependency and nothing else: no execution level, no DPI
// awareness, no supported-system list.
constexpr std::string_view kManifest =
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
    "\t<dependency>\r\n"
    "\t\t<dependentAssembly>\r\n"
    "\t\t\t<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
    "processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\" />\r\n"
    "\t\t</dependentAssembly>\r\n"
    "\t</dependency>\r\n"
    "</assembly>";

// The width and height in an icon entry are one byte each, so 256 does not fit and is stored as 0,
// as in the last row of kGroup.
struct GroupEntry {
  std::uint32_t size_byte, stored_bytes;  // stored_bytes 0: the PNG, whose size is the icon file's
};
// Row i describes icon resource i + 1. A bitmap's size is a 40-byte header, 4 bytes a pixel, and a
// 1-bit mask whose rows are padded to 4 bytes. For 16 pixels that is 40 + 1024 + 16 * 4 = 1128;
// for 48 it is 40 + 9216 + 48 * 8 = 9640.
constexpr GroupEntry kGroup[] = {{16, 1128},  {24, 2440},  {32, 4264},   {48, 9640}, {64, 16936},
                                 {96, 38056}, {128, 67624}, {192, 152104}, {0, 0}};

// Reads the built .res file afresh for each test. A fatal failure in SetUp keeps the test body
// from running, so the tests can rely on resources_ having been parsed.
class WindowsResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // A build that never configured the step is a fault (missing tools stop configuring).
    if (!PACKAGING_CONFIGURED) FAIL() << "native/packaging is not part of this build: "
                                  "native/CMakeLists.txt must add_subdirectory(packaging)";
    const auto bytes = file_bytes(RES_FILE);
    ASSERT_FALSE(bytes.empty()) << RES_FILE << " is missing or empty";
    auto read = res::read_res(bytes);
    ASSERT_TRUE(read) << RES_FILE << ": " << read.error();
    resources_ = std::move(*read);
  }

  // Returns the first match, by number only; a resource with a text name is not found. The
  // reference points into resources_, which must not change while it is in use. On a miss the test
  // is marked failed but goes on with an empty resource, so callers must check the data's size
  // before indexing into it.
  const Resource& get(std::uint16_t type, std::uint16_t name) const {
    for (const auto& r : resources_)
      if (r.type == res::number(type) && r.name == res::number(name)) return r;
    ADD_FAILURE() << "no resource of type " << type << " named " << name;
    static const Resource none;
    return none;
  }

  std::vector<Resource> resources_;
};

TEST_F(WindowsResources, HoldNineIconsTheGroupTheManifestAndTheVersionAllInUsEnglish) {
  std::set<std::tuple<std::string, std::string, int>> want = {{"14", "32512", 1033}, {"24", "1", 1033},
                                                              {"16", "1", 1033}};
  // Icons 1 to 9 join the three entries above, making 12. describe puts text names in quotes, so a
  // resource named "1" as text would not pass for number 1.
  for (int id = 1; id <= 9; ++id) want.insert({"3", std::to_string(id), 1033});
  std::set<std::tuple<std::string, std::string, int>> got;
  for (const auto& r : resources_) got.insert({res::describe(r.type), res::describe(r.name), r.language});
  EXPECT_EQ(got, want);
  // The set drops repeats, so only the count can reveal a duplicate.
  EXPECT_EQ(resources_.size(), want.size()) << "a resource appears twice";
}

TEST_F(WindowsResources, IconGroupListsTheNineImagesWithTheirFigures) {
  const auto ico = file_bytes(kIco);
  const auto ico_entries = ico_images(ico);
  // Must stop the test on a mismatch, since entries up to index 8 are read below.
  ASSERT_EQ(ico_entries.size(), 9u);

  const auto& group = get(res::kGroupIcon, 32512).data;
  // A 6-byte header (0, type 1 for icons, image count) and 14 bytes an entry: 132 in all.
  ASSERT_EQ(group.size(), 6u + 14 * 9);
  EXPECT_EQ(le16(group, 0), 0u);
  EXPECT_EQ(le16(group, 2), 1u);
  EXPECT_EQ(le16(group, 4), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    const std::size_t at = 6 + 14 * i;
    // The PNG's size depends on its compression, so it comes from the icon file instead of the
    // table.
    const std::uint32_t stored = kGroup[i].stored_bytes ? kGroup[i].stored_bytes : ico_entries[8].bytes;
    EXPECT_EQ(group[at], kGroup[i].size_byte);
    EXPECT_EQ(group[at + 1], kGroup[i].size_byte);
    EXPECT_EQ(group[at + 2], 0u);
    EXPECT_EQ(group[at + 3], 0u);
    EXPECT_EQ(le16(group, at + 4), 1u);
    EXPECT_EQ(le16(group, at + 6), 32u);
    EXPECT_EQ(le32(group, at + 8), stored);
    // The entry ends with the number of the icon resource that holds its image, where an .ico file
    // would have a file offset.
    EXPECT_EQ(le16(group, at + 12), i + 1);
    const auto& image = get(res::kIcon, static_cast<std::uint16_t>(i + 1)).data;
    EXPECT_EQ(image.size(), stored);
    // The images are the icon file's, byte for byte.
    EXPECT_TRUE(std::ranges::equal(image, ico_entries[i].data));
  }
}

TEST_F(WindowsResources, BitmapImagesHaveTheirHeadersAndAMaskSetExactlyWhereAlphaIsZero) {
  // Image 9 is left out because it is a PNG and has no bitmap header or mask.
  for (std::uint16_t id = 1; id <= 8; ++id) {
    const std::uint32_t n = kGroup[id - 1].size_byte;
    SCOPED_TRACE(std::to_string(n) + " pixels");
    const auto& bmp = get(res::kIcon, id).data;
    // Fatal, because the pixel loop indexes the data on the strength of this size.
    ASSERT_EQ(bmp.size(), kGroup[id - 1].stored_bytes);
    EXPECT_EQ(le32(bmp, 0), 40u);
    EXPECT_EQ(le32(bmp, 4), n);
    // The header's height counts the colour rows and the mask rows together, so 16 pixels give 32.
    EXPECT_EQ(le32(bmp, 8), 2 * n);
    EXPECT_EQ(le16(bmp, 12), 1u);
    EXPECT_EQ(le16(bmp, 14), 32u);
    EXPECT_EQ(le32(bmp, 16), 0u);
    // The stored image size covers the colour pixels without the mask: 1024 for 16 pixels.
    EXPECT_EQ(le32(bmp, 20), 4 * n * n);
    std::size_t clear = 0;
    for (std::uint32_t row = 0; row < n; ++row)
      for (std::uint32_t x = 0; x < n; ++x) {
        // Alpha is the last of a pixel's 4 bytes. With n = 16, row 1 and column 2 it is at 40 + 4
        // * 18 + 3 = 115.
        const bool transparent = bmp[40 + 4 * (row * n + x) + 3] == 0;
        clear += transparent;
        ASSERT_EQ(mask_bit(bmp, n, x, row), transparent) << "stored row " << row << ", column " << x;
      }
    // An image with no transparent pixel would pass with an empty mask, so at least one is
    // required.
    EXPECT_GT(clear, 0u);
  }
}

// The group entry gives this image's size as 0, so the real width and height are checked in the
// PNG itself. Colour type 6 is RGB with alpha.
TEST_F(WindowsResources, LargestImageIsA256PixelRgbaPng) {
  const PngSummary png = summarise_png(get(res::kIcon, 9).data);
  EXPECT_EQ(png.problem, "");
  EXPECT_EQ(png.width, 256u);
  EXPECT_EQ(png.height, 256u);
  EXPECT_EQ(png.bit_depth, 8u);
  EXPECT_EQ(png.colour_type, 6u);
  EXPECT_EQ(png.interlace, 0u);
}

TEST_F(WindowsResources, ManifestIsTheCommonControlsDependencyAlone) {
  const auto& manifest = get(res::kManifest, 1).data;
  EXPECT_EQ(manifest.size(), 334u);
  // Every byte counts, including tabs and CRLF line ends; a byte order mark or a trailing NUL
  // would fail.
  EXPECT_EQ(std::string(manifest.begin(), manifest.end()), kManifest);
}

TEST_F(WindowsResources, VersionBlockCarriesTheProductNameAndVersion) {
  // If the resource is missing, get returns empty data, the read fails on a truncated header and
  // the test stops here.
  const auto root = res::read_version_block(get(res::kVersion, 1).data);
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(root->key, u"VS_VERSION_INFO");
  EXPECT_EQ(root->type, 0);
  EXPECT_EQ(root->value_length, 52);
  const auto fixed = res::read_fixed_file_info(root->value);
  ASSERT_TRUE(fixed) << fixed.error();
  // 0.1.0.0: major and minor in the high word, patch and 0 in the low word.
  EXPECT_EQ(fixed->file_version_ms, 0x00000001u);
  EXPECT_EQ(fixed->file_version_ls, 0x00000000u);
  EXPECT_EQ(fixed->product_version_ms, 0x00000001u);
  EXPECT_EQ(fixed->product_version_ls, 0x00000000u);
  EXPECT_EQ(fixed->flags_mask, 0x3Fu);
  EXPECT_EQ(fixed->flags, 0u);
  EXPECT_EQ(fixed->os, 0x40004u);
  EXPECT_EQ(fixed->type, 1u);
  EXPECT_EQ(fixed->subtype, 0u);
  EXPECT_EQ(fixed->date_ms, 0u);
  EXPECT_EQ(fixed->date_ls, 0u);

  ASSERT_EQ(root->children.size(), 2u);
  const auto& string_info = root->children[0];
  EXPECT_EQ(string_info.key, u"StringFileInfo");
  ASSERT_EQ(string_info.children.size(), 1u);
  const auto& table = string_info.children[0];
  // Language and code page in hexadecimal; they must agree with the Translation value checked at
  // the end.
  EXPECT_EQ(table.key, u"000004b0");
  // Compared by position, so the order in the resource matters, and the count below rejects extra
  // strings.
  const std::pair<std::u16string, std::u16string> strings[] = {{u"FileVersion", u"0.1.0"},
                                                               {u"CompanyName", u"vornaset"},
                                                               {u"ProductName", u"vornaset"},
                                                               {u"FileDescription", u"vornaset"},
                                                               {u"ProductVersion", u"0.1.0"}};
  ASSERT_EQ(table.children.size(), std::size(strings));
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    EXPECT_EQ(table.children[i].key, strings[i].first);
    const auto value = res::text_value(table.children[i]);
    ASSERT_TRUE(value) << value.error();
    EXPECT_EQ(*value, strings[i].second);
  }

  const auto& var_info = root->children[1];
  EXPECT_EQ(var_info.key, u"VarFileInfo");
  ASSERT_EQ(var_info.children.size(), 1u);
  EXPECT_EQ(var_info.children[0].key, u"Translation");
  EXPECT_EQ(var_info.children[0].type, 0);
  // Language 0x0000, code page 0x04B0, as two little-endian words.
  EXPECT_EQ(var_info.children[0].value, (std::vector<std::uint8_t>{0x00, 0x00, 0xB0, 0x04}));
}

}  // namespace
}  // namespace sash::testing
