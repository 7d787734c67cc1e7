/*
 * Builds version blocks in memory and checks how they are read back. node writes a node from its
 * key, value and finished children, so a tree is assembled from the leaves up; sample_block makes
 * the full tree that the first two tests share. Those tests cover reading it and refusing damaged
 * copies, while the third checks the fixed part and text values on their own.
 */
#include "version_block.hpp"

#include <gtest/gtest.h>

#include "little_endian.hpp"

#include <functional>

namespace sash::testing::res {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites two bytes in place, low byte first, so the block keeps its size and later offsets
// stay put.
void set16(Bytes& b, std::size_t at, std::uint32_t v) { b[at] = v & 0xFF, b[at + 1] = (v >> 8) & 0xFF; }

// One node as a resource compiler writes it: its length leaves out the padding
// after its last byte, which the parent supplies before the next sibling.
Bytes node(std::u16string_view key, std::uint16_t type, std::uint16_t value_length, const Bytes& value,
           const std::vector<Bytes>& children = {}) {
  Bytes b;
  // The leading 0 holds the place of the length, which is known only once the children are in.
  put16(b, 0), put16(b, value_length), put16(b, type);
  for (char16_t c : key) put16(b, c);
  put16(b, 0);
  pad4(b);
  b.insert(b.end(), value.begin(), value.end());
  for (const auto& child : children) {
    // Padding goes before each child, not after, so the length set below ends at the last child's
    // last byte.
    pad4(b);
    b.insert(b.end(), child.begin(), child.end());
  }
  set16(b, 0, static_cast<std::uint32_t>(b.size()));
  return b;
}

Bytes text(std::u16string_view s) {
  Bytes b;
  for (char16_t c : s) put16(b, c);
  put16(b, 0);
  return b;
}
// The value length counts characters plus the NUL, so "acme" stores 5.
Bytes string_node(std::u16string_view key, std::u16string_view value) {
  return node(key, 1, static_cast<std::uint16_t>(value.size() + 1), text(value));
}

Bytes fixed_info() {
  Bytes b;
  // The 13 fields in stored order. File version (0x10000, 0) and product version (0x20003, 4)
  // differ, so mixing up the two pairs would show.
  for (std::uint32_t v : {0xFEEF04BDu, 0x10000u, 0x10000u, 0u, 0x20003u, 4u, 0x3Fu, 0u, 0x40004u, 1u, 0u, 0u, 0u})
    put16(b, v & 0xFFFF), put16(b, v >> 16);
  return b;
}

// "CompanyName" comes to 42 bytes, not a multiple of 4, so reading its sibling "X" depends on the
// padding being skipped. The whole block is 280 bytes.
Bytes sample_block() {
  return node(u"VS_VERSION_INFO", 0, 52, fixed_info(),
              {node(u"StringFileInfo", 1, 0, {},
                    {node(u"000004b0", 1, 0, {}, {string_node(u"CompanyName", u"acme"), string_node(u"X", u"1")})}),
               node(u"VarFileInfo", 1, 0, {}, {node(u"Translation", 0, 4, {0x00, 0x00, 0xB0, 0x04})})});
}

TEST(VersionBlock, ReadsTheTreeWithItsValues) {
  const auto root = read_version_block(sample_block());
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(root->key, u"VS_VERSION_INFO");
  EXPECT_EQ(root->type, 0);
  ASSERT_EQ(root->children.size(), 2u);
  const auto& strings = root->children[0];
  EXPECT_EQ(strings.key, u"StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  const auto& table = strings.children[0];
  EXPECT_EQ(table.key, u"000004b0");
  ASSERT_EQ(table.children.size(), 2u);
  EXPECT_EQ(table.children[0].key, u"CompanyName");
  EXPECT_EQ(table.children[0].value_length, 5);
  EXPECT_EQ(text_value(table.children[0]).value(), u"acme");
  EXPECT_EQ(text_value(table.children[1]).value(), u"1");
  const auto& translation = root->children[1].children.at(0);
  EXPECT_EQ(translation.key, u"Translation");
  EXPECT_EQ(translation.value, (Bytes{0x00, 0x00, 0xB0, 0x04}));

  const auto fixed = read_fixed_file_info(root->value);
  ASSERT_TRUE(fixed) << fixed.error();
  EXPECT_EQ(fixed->file_version_ms, 0x10000u);
  EXPECT_EQ(fixed->product_version_ms, 0x20003u);
  EXPECT_EQ(fixed->product_version_ls, 4u);
  EXPECT_EQ(fixed->flags_mask, 0x3Fu);
  EXPECT_EQ(fixed->os, 0x40004u);
  EXPECT_EQ(fixed->type, 1u);
}

TEST(VersionBlock, RefusesDamagedBlocksNamingTheProblem) {
  const Bytes valid = sample_block();
  // Offsets into the sample: the root's header and key take 40 bytes, its
  // value 52, so StringFileInfo starts at 92.
  ASSERT_EQ(valid[92 + 6], 'S');
  // A root length of 16 leaves room for five key characters and no NUL. StringFileInfo is a text
  // node, so a stored value length of 500 becomes 1000 bytes, far more than its own 120.
  const std::pair<std::function<void(Bytes&)>, std::string> cases[] = {
      {[](Bytes& b) { b.resize(4); }, "node at offset 0: truncated header"},
      {[](Bytes& b) { set16(b, 0, 2); }, "node at offset 0: length 2 is shorter than a node's header"},
      {[](Bytes& b) { b.insert(b.end(), 8, 0); }, "8 bytes after the root node"},
      {[](Bytes& b) { set16(b, 92, 0x7000); },
       "node at offset 92: length 28672 runs past its parent (which ends at " + std::to_string(valid.size()) + ")"},
      {[](Bytes& b) { set16(b, 0, 16); }, "node at offset 0: key is not terminated"},
      {[](Bytes& b) { set16(b, 4, 2); }, "node \"VS_VERSION_INFO\": type 2 is neither 0 nor 1"},
      {[](Bytes& b) { set16(b, 92 + 2, 500); }, "node \"StringFileInfo\": value of 1000 bytes runs past the node"},
  };
  for (const auto& [edit, message] : cases) {
    // A fresh copy each time, so the damage from one case does not reach the next.
    Bytes block = valid;
    edit(block);
    const auto got = read_version_block(block);
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

TEST(VersionBlock, ChecksFixedPartAndTextValues) {
  Bytes fixed = fixed_info();
  // The signature is intact here, so the size check alone must refuse it.
  EXPECT_EQ(read_fixed_file_info(Bytes(fixed.begin(), fixed.end() - 4)).error(), "fixed part is 48 bytes, expected 52");
  // All 52 bytes are there again, but the signature now reads 0xFEEF0400.
  fixed[0] = 0;
  EXPECT_EQ(read_fixed_file_info(fixed).error(), "fixed part lacks its signature 0xFEEF04BD");

  // read_version_block asks for no particular root key, so a lone node serves as a block.
  const auto binary = read_version_block(node(u"Translation", 0, 4, {0, 0, 0xB0, 0x04}));
  ASSERT_TRUE(binary) << binary.error();
  EXPECT_EQ(text_value(*binary).error(), "node \"Translation\" holds binary data, not text");
  // The tree reader accepts this value, as 2 units are the 4 bytes given; only text_value looks
  // for the NUL.
  const auto unterminated = read_version_block(node(u"Name", 1, 2, {'a', 0, 'b', 0}));
  ASSERT_TRUE(unterminated) << unterminated.error();
  EXPECT_EQ(text_value(*unterminated).error(), "node \"Name\": text is not NUL-terminated");
}

}  // namespace
}  // namespace sash::testing::res
