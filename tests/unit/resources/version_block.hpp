// Reading a version resource: the tree of keyed nodes (VS_VERSIONINFO,
// StringFileInfo, string tables, strings, VarFileInfo) and its fixed part.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sash/result.hpp"

namespace sash::testing::res {

struct VersionNode {
  std::u16string key;
  std::uint16_t type = 0;          // 1: text value, 0: binary value
  std::uint16_t value_length = 0;  // as stored: UTF-16 units for text, bytes for binary
  std::vector<std::uint8_t> value;
  std::vector<VersionNode> children;
};

// The fixed part (VS_FIXEDFILEINFO), the root node's value.
struct FixedFileInfo {
  std::uint32_t signature, struct_version;
  std::uint32_t file_version_ms, file_version_ls, product_version_ms, product_version_ls;
  std::uint32_t flags_mask, flags, os, type, subtype, date_ms, date_ls;
};

Result<VersionNode> read_version_block(std::span<const std::uint8_t> data);
Result<FixedFileInfo> read_fixed_file_info(std::span<const std::uint8_t> value);

// A text node's value without its terminating NUL; fails when the value is not
// text or the NUL is missing.
Result<std::u16string> text_value(const VersionNode& node);

}  // namespace sash::testing::res
