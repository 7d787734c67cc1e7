// sash-gen icon: the generated source holds the icon file's 16-pixel picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "generator.hpp"
#include "image_bytes.hpp"

namespace sash::gen {
namespace {

using testing::file_bytes;

// The committed icon is used as input, so these tests also depend on its first image staying the
// 16-pixel bitmap.
const std::filesystem::path kIco = std::filesystem::path(SOURCE_ROOT) / "native" / "icons" / "icon.ico";

// Gives each test its own temporary directory, so an output file found there was written by that
// test.
class GenIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/sash-gen-icon-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the template is a writable array and not a
    // string literal.
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// The values of the generated array, in order.
std::vector<std::uint8_t> array_values(const std::string& cpp) {
  std::vector<std::uint8_t> out;
  // The search is for the exact declaration, whose 1024 is 16 * 16 pixels of four bytes. If the
  // generator words it differently, the result is empty and the comparison with the picture fails.
  const auto open = cpp.find("kPixels[1024] = {");
  const auto close = cpp.find("};", open);
  if (open == std::string::npos || close == std::string::npos) return out;
  const std::string body = cpp.substr(open, close - open);
  const std::regex byte("0x([0-9a-f]{2})");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), byte); it != std::sregex_iterator(); ++it)
    out.push_back(static_cast<std::uint8_t>(std::stoi((*it)[1].str(), nullptr, 16)));
  return out;
}

TEST_F(GenIcon, WritesTheSixteenPixelBitmapAsTopDownRgba) {
  const auto out = dir_ / "icon.gen.cpp";
  ASSERT_EQ(run_icon({"--ico", kIco.string(), "--out", out.string()}), 0);
  const std::string cpp = read_file(out);

  const auto ico = file_bytes(kIco);
  const auto images = testing::ico_images(ico);
  ASSERT_FALSE(images.empty());
  ASSERT_EQ(images[0].width_byte, 16u);
  // A 40-byte header, 1024 bytes of colour and a mask of 16 rows of 4 bytes make 1128.
  ASSERT_EQ(images[0].data.size(), 1128u);
  // The expected pixels come from the test helpers' own conversion of the icon file, not from the
  // generator's reader.
  EXPECT_EQ(array_values(cpp), testing::rgba_of_bitmap(images[0].data, 16));
  EXPECT_NE(cpp.find("sash::IconView sash::generated::default_window_icon() { return {kPixels, 16, 16}; }"),
            std::string::npos)
      << cpp;
}

TEST_F(GenIcon, StopsOnABrokenFileNamingItAndTheProblem) {
  auto ico = file_bytes(kIco);
  // Bytes 6 and 7 are the width and height of the first directory entry, right after the six-byte
  // file header.
  ico[6] = ico[7] = 20;  // the 16-pixel entry now claims another size
  const auto broken = dir_ / "broken.ico";
  {
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before run_icon opens it.
    std::ofstream(broken, std::ios::binary).write(reinterpret_cast<const char*>(ico.data()),
                                                  static_cast<std::streamsize>(ico.size()));
  }
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {broken, broken.string() + ": no 16x16 image (the file has 20x20, 24x24, 32x32, 48x48, 64x64, 96x96, "
                                 "128x128, 192x192, 256x256)"},
      {dir_ / "missing.ico", (dir_ / "missing.ico").string() + ": cannot be read"},
  };
  for (const auto& [input, message] : cases) {
    const auto out = dir_ / "icon.gen.cpp";
    try {
      run_icon({"--ico", input.string(), "--out", out.string()});
      ADD_FAILURE() << input << " was accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    // A refused input must leave no output behind, or a build could pick up a stale or partial
    // source file.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace sash::gen
