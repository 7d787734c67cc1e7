/*
 * Tests sniff_media_type from three sides with the files that test::real_files builds. Complete
 * files must give their exact type, also when media_type is handed a misleading name. Prefixes of
 * those files are placed against an unreadable page by FencedBytes, so that a read past the end
 * crashes the test. Short contents that merely begin like a known format must give no type.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "fixtures.hpp"
#include "sash/assets/mime.hpp"

namespace sash {
namespace {

TEST(FileSignatures, RecogniseRealFilesOfEveryClaimedFormat) {
  const auto files = test::real_files();
  std::set<std::string> types;
  for (const auto& file : files) {
    types.insert(file.media_type);
    EXPECT_EQ(sniff_media_type(file.bytes), std::optional<std::string_view>(file.media_type))
        << file.name << " (" << file.bytes.size() << " bytes)";
    // The content decides over a misleading name.
    EXPECT_EQ(media_type(file.bytes, "download.txt"), file.media_type) << file.name;
  }
  // Several fixtures share a type, so distinct types are counted; the bound fails if formats drop
  // out of the fixture list.
  EXPECT_GE(types.size(), 60u);
}

// Bytes placed to end exactly where an unreadable page begins: a read past
// their end stops the test with a fault, in any build.
class FencedBytes {
 public:
  // The capacity is rounded up to whole pages and one page is added as the fence. With 4096-byte
  // pages, 700 becomes 4096 and the mapping is 8192 bytes long.
  explicit FencedBytes(std::size_t capacity)
      : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
        length_((capacity + page_ - 1) / page_ * page_ + page_),
        base_(static_cast<std::uint8_t*>(mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {
    if (base_ == MAP_FAILED || mprotect(base_ + length_ - page_, page_, PROT_NONE) != 0) throw std::bad_alloc();
  }
  ~FencedBytes() { munmap(base_, length_); }
  // Copies the bytes so that the last one touches the fence. The size must not exceed the
  // capacity, which is not checked here, and the next call may overwrite what an earlier span
  // shows.
  std::span<const std::uint8_t> hold(std::span<const std::uint8_t> bytes) {
    std::uint8_t* at = base_ + length_ - page_ - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return {at, bytes.size()};
  }

 private:
  // Members are initialised in this order, and length_ needs page_ just as base_ needs length_.
  std::size_t page_, length_;
  std::uint8_t* base_;
};

TEST(FileSignatures, EveryPrefixOfARealFileIsReadWithinItsEnd) {
  FencedBytes fence(700);
  for (const auto& file : test::real_files()) {
    // The same 700 as the capacity of the fence; raise both together.
    const std::size_t limit = std::min<std::size_t>(file.bytes.size(), 700);
    // The result does not matter here, just that computing it stays inside the span. The first
    // round passes an empty one.
    for (std::size_t n = 0; n <= limit; ++n) (void)sniff_media_type(fence.hold(std::span(file.bytes).first(n)));
  }
}

TEST(FileSignatures, WeakMagicAloneDoesNotDecide) {
  const struct {
    // Contents with zero bytes carry an explicit length, since the literal would otherwise end at
    // the first zero. Two literals are split before an "f", which would be read as another digit
    // of the hex escape.
    std::string_view content;
    const char* why;
  } cases[] = {
      {"BM is how this text begins", "BMP needs a known DIB header size"},
      {"MZ is how this text begins, and it goes on for a while to pass sixty-four bytes........", "no PE header"},
      {std::string_view("\0\1\0\0\0\0\0\0\0\0\0\0", 12), "TrueType with no tables"},
      {std::string_view("\0\0\1\0\0\0", 6), "icon directory with no images"},
      {"ID3", "tag header cut short"},
      {std::string_view("\xff\xfb\xf0\x00", 4), "MPEG audio with the reserved bit rate"},
      {std::string_view("\xca\xfe\xba\xbe", 4), "CAFEBABE with nothing after it"},
      {"GIF88a", "not a GIF version"},
      {"PK but not a zip", "zip needs its record signature"},
      {"RIFF\x10\0\0\0TEXT", "unknown RIFF form"},
      {std::string_view("\0\0\0\x18" "ftypzzzz", 12), "unknown ISO media brand"},
      {std::string_view("\x1a\x45\xdf\xa3\x84\x42\x82\x83" "foo", 11), "EBML of another document type"},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff_media_type(to_bytes(c.content)), std::nullopt) << c.why;
}

}  // namespace
}  // namespace sash
