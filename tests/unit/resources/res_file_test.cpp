/*
 * Builds resource files byte by byte and passes them to read_res, so the reader is tested without
 * running a resource compiler. put_id and entry write a single entry, and file_of joins entries
 * behind the empty one that read_res insists on. One test reads back what was written; the other
 * damages a valid file in one way at a time and compares the exact error text.
 */
#include "res_file.hpp"

#include <gtest/gtest.h>

#include "little_endian.hpp"

#include <functional>

namespace sash::testing::res {
namespace {

using Bytes = std::vector<std::uint8_t>;


// A number takes 4 bytes, 0xFFFF and then the value; a name takes 2 bytes a character plus the
// NUL, so "PNG" takes 8. When a number is set, the name is ignored.
void put_id(Bytes& b, const Id& id) {
  if (id.number) {
    put16(b, 0xFFFF), put16(b, *id.number);
    return;
  }
  for (char16_t c : id.name) put16(b, c);
  put16(b, 0);
}

// One entry as a resource compiler writes it.
Bytes entry(const Id& type, const Id& name, std::uint16_t language, const Bytes& data) {
  Bytes b;
  put32(b, static_cast<std::uint32_t>(data.size()));
  put32(b, 0);  // header size, filled in below
  put_id(b, type);
  put_id(b, name);
  pad4(b);
  put32(b, 7), put16(b, 0x1030), put16(b, language), put32(b, 8), put32(b, 9);
  // Taken before the data goes in, because the stored size covers the header alone: 8 + 4 + 4 + 16
  // = 32 for two numbered ids, and 48 for "PNG" with "LOGO_1" (30 bytes padded to 32, then 16).
  const auto header = static_cast<std::uint32_t>(b.size());
  // Only the low two bytes are filled in, so a header must stay below 65536 bytes.
  b[4] = header & 0xFF, b[5] = header >> 8;
  b.insert(b.end(), data.begin(), data.end());
  pad4(b);
  return b;
}

Bytes file_of(const std::vector<Bytes>& entries) {
  Bytes b = entry(number(0), number(0), 0, {});
  for (const auto& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

TEST(ResFile, ReadsNumberedAndNamedEntriesAcrossTheirPadding) {
  const Id named_type{std::nullopt, u"PNG"}, named_name{std::nullopt, u"LOGO_1"};
  const Bytes file = file_of({entry(number(kIcon), number(1), 1033, {1, 2, 3, 4, 5}),
                              entry(named_type, named_name, 1031, {6, 7, 8}),
                              entry(number(kManifest), number(1), 1033, {9})});
  const auto got = read_res(file);
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0].type, number(kIcon));
  EXPECT_EQ((*got)[0].name, number(1));
  EXPECT_EQ((*got)[0].language, 1033);
  EXPECT_EQ((*got)[0].memory_flags, 0x1030);
  EXPECT_EQ((*got)[0].data_version, 7u);
  EXPECT_EQ((*got)[0].version, 8u);
  EXPECT_EQ((*got)[0].characteristics, 9u);
  EXPECT_EQ((*got)[0].data, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ((*got)[1].type, named_type);
  EXPECT_EQ((*got)[1].name, named_name);
  EXPECT_EQ((*got)[1].language, 1031);
  EXPECT_EQ((*got)[1].data, (Bytes{6, 7, 8}));
  EXPECT_EQ((*got)[2].data, (Bytes{9}));
  EXPECT_EQ(describe((*got)[1].type), "\"PNG\"");
  EXPECT_EQ(describe((*got)[2].type), "24");

  // A writer that leaves out the last entry's padding is still read.
  Bytes unpadded = file;
  // The last entry has 1 data byte and 3 of padding, so this cut leaves the data byte as the
  // file's last.
  unpadded.resize(unpadded.size() - 3);
  const auto short_end = read_res(unpadded);
  ASSERT_TRUE(short_end) << short_end.error();
  EXPECT_EQ(short_end->back().data, (Bytes{9}));
}

TEST(ResFile, RefusesDamagedFilesNamingTheProblem) {
  // Each case damages a file whose one entry (type 3, name 1, 4 data bytes) starts at offset 32.
  using Edit = std::function<void(Bytes&)>;
  // The valid file is 68 bytes: the opening 32, a 32-byte header ending at 64, then the data. Byte
  // 32 starts the data size and byte 36 the header size. A header size of 36 still fits in the
  // file, so it gets as far as the comparison with the fields; a size of 10 ends the header at 42,
  // in the middle of the type.
  const std::pair<Edit, std::string> cases[] = {
      {[](Bytes& b) { b.clear(); }, "not a 32-bit resource file: it does not open with the empty entry"},
      {[](Bytes& b) { b[8] = 3; }, "not a 32-bit resource file: it does not open with the empty entry"},
      {[](Bytes& b) { b.resize(36); }, "entry at offset 32: truncated header"},
      {[](Bytes& b) { b[36] = 200; }, "entry at offset 32: header of 200 bytes runs past the end of the file"},
      {[](Bytes& b) { b[36] = 36; }, "entry at offset 32: header size 36 does not match its fields (32 bytes)"},
      {[](Bytes& b) { b[32] = 5; }, "entry at offset 32: 5 data bytes run past the end of the file"},
      {[](Bytes& b) { b[32] = 0xFF, b[35] = 0xFF; },
       "entry at offset 32: 4278190335 data bytes run past the end of the file"},
      // A name that never ends: every byte after the type is non-zero up to the header's end.
      {[](Bytes& b) { std::fill(b.begin() + 44, b.begin() + 64, 'A'); },
       "entry at offset 32: the name is not terminated within the header"},
      {[](Bytes& b) { b[36] = 10; }, "entry at offset 32: the type is cut off by the end of the header"},
  };
  const Bytes valid = file_of({entry(number(kIcon), number(1), 1033, {1, 2, 3, 4})});
  // The undamaged file must be accepted, or the refusals below would prove nothing.
  ASSERT_TRUE(read_res(valid));
  for (const auto& [edit, message] : cases) {
    Bytes file = valid;
    edit(file);
    const auto got = read_res(file);
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

}  // namespace
}  // namespace sash::testing::res
