// The Windows GUI stub, linked with the executable's link settings and
// resources: its image header and resource tree, read back from the file.
#include <gtest/gtest.h>

#include "image_bytes.hpp"
#include "pe_image.hpp"

namespace sash::testing {
namespace {

// Parses the stub anew for each test. Each failure in SetUp is fatal, so a test body only runs
// with a parsed image_.
class GuiStub : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PACKAGING_CONFIGURED) FAIL() << "native/packaging is not part of this build: "
                                  "native/CMakeLists.txt must add_subdirectory(packaging)";
    const auto bytes = file_bytes(STUB_FILE);
    ASSERT_FALSE(bytes.empty()) << STUB_FILE << " is missing or empty";
    auto image = pe::read_image(bytes);
    ASSERT_TRUE(image) << STUB_FILE << ": " << image.error();
    // The image holds copies of its resource data, so it stays valid after the local bytes are
    // gone.
    image_ = std::move(*image);
  }
  pe::Image image_;
};

TEST_F(GuiStub, HeaderMarksGuiSubsystemSixAndTheProtections) {
  EXPECT_EQ(image_.machine, pe::kMachineAmd64);
  EXPECT_EQ(image_.magic, pe::kPe32Plus);
  EXPECT_TRUE(image_.characteristics & pe::kExecutableImage);
  // High-entropy addresses are only honoured for images that accept addresses above 2 GiB.
  EXPECT_TRUE(image_.characteristics & pe::kLargeAddressAware);
  EXPECT_EQ(image_.subsystem, pe::kSubsystemGui);
  EXPECT_EQ(image_.major_subsystem_version, 6);
  EXPECT_EQ(image_.minor_subsystem_version, 0);
  // The flags are separate bits of one field, tested one at a time so that a failure names the
  // protection that is missing.
  for (const auto& [flag, name] : {std::pair{pe::kHighEntropyVa, "high-entropy ASLR"},
                                  std::pair{pe::kDynamicBase, "ASLR (dynamic base)"},
                                  std::pair{pe::kNxCompat, "DEP (NX compatible)"},
                                  std::pair{pe::kTerminalServerAware, "terminal-server aware"}})
    EXPECT_TRUE(image_.dll_characteristics & flag) << name << " is not marked";
}

TEST_F(GuiStub, CarriesTheCompiledResourcesUnchanged) {
  const auto compiled = res::read_res(file_bytes(RES_FILE));
  ASSERT_TRUE(compiled) << compiled.error();
  // The count catches resources the linker added; the loop below catches those it dropped or
  // altered.
  ASSERT_EQ(image_.resources.size(), compiled->size());
  for (const auto& want : *compiled) {
    const auto found = std::ranges::find_if(image_.resources, [&](const pe::LinkedResource& r) {
      return r.type == want.type && r.name == want.name && r.language == want.language;
    });
    // Has to end the test on failure, because found is dereferenced next.
    ASSERT_NE(found, image_.resources.end()) << res::describe(want.type) << "/" << res::describe(want.name);
    EXPECT_TRUE(found->data == want.data) << res::describe(want.type) << "/" << res::describe(want.name);
  }
}

TEST(PeImage, RefusesFilesThatAreNotPe32PlusImages) {
  // 512 zero bytes are enough to get past the size check: with the PE header at 64, 448 bytes
  // remain, and read_image asks for 24 + 112 + 128 = 264.
  std::vector<std::uint8_t> pe32(512);
  // The field at byte 60 gives the offset of the PE header, here 64. The optional header follows
  // 24 bytes later, at 88.
  pe32[0] = 'M', pe32[1] = 'Z', pe32[60] = 64;
  pe32[64] = 'P', pe32[65] = 'E';
  pe32[88] = 0x0B, pe32[89] = 0x01;  // optional header magic 0x10B: a 32-bit image
  auto no_signature = pe32;
  no_signature[64] = 'N';
  // Byte 60 still holds 0x40, so together with 0x10 in byte 61 the offset reads as 0x1040.
  auto header_outside = pe32;
  header_outside[61] = 0x10;  // PE header at 4160
  // Each case gets one check further or fails at a different one, so the messages also fix the
  // order of the checks in read_image. The 267 in the last message is 0x10B in decimal.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {{}, "no MZ header"},
      {no_signature, "no PE signature"},
      {header_outside, "PE header runs past the end"},
      {pe32, "not a PE32+ image (magic 267)"},
  };
  for (const auto& [bytes, message] : cases) {
    const auto got = pe::read_image(bytes);
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

}  // namespace
}  // namespace sash::testing
