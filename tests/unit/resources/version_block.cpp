/*
 * Turns the bytes of a version resource into a tree of VersionNode and decodes the two kinds of
 * value the tests need. read_version_block starts read_node at offset 0, and read_node calls
 * itself for each child, with the parent's end as the limit. The other two public functions work
 * on the result: read_fixed_file_info on a node's raw value, text_value on a whole node. Errors
 * name the node by offset until its key is known, then by key.
 */
#include "version_block.hpp"

#include "little_endian.hpp"

namespace sash::testing::res {
namespace {

std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

std::string ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  return out;
}

// The node at `at`, which must end by `end`. Offsets are from the block's
// start, which is how the format aligns its fields.
Result<VersionNode> read_node(std::span<const std::uint8_t> b, std::size_t at, std::size_t end) {
  const std::string where = "node at offset " + std::to_string(at);
  if (at + 6 > end) return fail(where + ": truncated header");
  const std::size_t length = u16(b, at);
  VersionNode node;
  node.value_length = static_cast<std::uint16_t>(u16(b, at + 2));
  node.type = static_cast<std::uint16_t>(u16(b, at + 4));
  // A length of 0 would leave the parent's child loop standing still, since it advances by this
  // length.
  if (length < 6) return fail(where + ": length " + std::to_string(length) + " is shorter than a node's header");
  if (at + length > end)
    return fail(where + ": length " + std::to_string(length) + " runs past its parent (which ends at " +
                std::to_string(end) + ")");
  const std::size_t node_end = at + length;

  std::size_t p = at + 6;
  for (;; p += 2) {
    if (p + 2 > node_end) return fail(where + ": key is not terminated");
    const auto unit = static_cast<char16_t>(u16(b, p));
    if (unit == 0) break;
    node.key += unit;
  }
  const std::string name = "node \"" + ascii(node.key) + "\"";
  if (node.type > 1) return fail(name + ": type " + std::to_string(node.type) + " is neither 0 nor 1");

  // p is on the NUL, so step over it and then align: for "VS_VERSION_INFO" 36 becomes 38, then 40.
  p = align4(p + 2);
  // Text lengths count UTF-16 units, so a stored 5 for "acme" and its NUL means 10 bytes.
  const std::size_t value_bytes = node.type == 1 ? 2u * node.value_length : node.value_length;
  // Without a value, the alignment above may already have put p past node_end; that is no error,
  // and the child loop then does not run.
  if (value_bytes > 0) {
    if (p + value_bytes > node_end)
      return fail(name + ": value of " + std::to_string(value_bytes) + " bytes runs past the node");
    node.value.assign(b.begin() + p, b.begin() + p + value_bytes);
    p += value_bytes;
  }
  for (p = align4(p); p < node_end; p = align4(p)) {
    auto child = read_node(b, p, node_end);
    if (!child) return child;
    // The child's length leaves out its padding; the loop's align4 skips that.
    p += u16(b, p);
    node.children.push_back(std::move(*child));
  }
  return node;
}

}  // namespace

Result<VersionNode> read_version_block(std::span<const std::uint8_t> data) {
  auto root = read_node(data, 0, data.size());
  if (!root) return root;
  // Up to 3 bytes of padding after the root are accepted, whatever they hold.
  if (align4(u16(data, 0)) < data.size())
    return fail(std::to_string(data.size() - u16(data, 0)) + " bytes after the root node");
  return root;
}

Result<FixedFileInfo> read_fixed_file_info(std::span<const std::uint8_t> value) {
  if (value.size() != 52) return fail("fixed part is " + std::to_string(value.size()) + " bytes, expected 52");
  FixedFileInfo f{};
  // Listed in stored order, because field i is read from offset 4 * i; 13 fields make the 52
  // bytes.
  std::uint32_t* fields[] = {&f.signature,          &f.struct_version,     &f.file_version_ms, &f.file_version_ls,
                             &f.product_version_ms, &f.product_version_ls, &f.flags_mask,      &f.flags,
                             &f.os,                 &f.type,               &f.subtype,         &f.date_ms,
                             &f.date_ls};
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = u32(value, 4 * i);
  if (f.signature != 0xFEEF04BD) return fail("fixed part lacks its signature 0xFEEF04BD");
  return f;
}

Result<std::u16string> text_value(const VersionNode& node) {
  const std::string name = "node \"" + ascii(node.key) + "\"";
  if (node.type != 1) return fail(name + " holds binary data, not text");
  if (node.value.size() < 2 || node.value[node.value.size() - 2] != 0 || node.value.back() != 0)
    return fail(name + ": text is not NUL-terminated");
  std::u16string text;
  // Stops before the closing NUL; writing i + 2 on the left avoids subtracting from an unsigned
  // size.
  for (std::size_t i = 0; i + 2 < node.value.size(); i += 2)
    text += static_cast<char16_t>(u16(node.value, i));
  return text;
}

}  // namespace sash::testing::res
