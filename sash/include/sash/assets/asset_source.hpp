// What the private origin reads from the asset table: a file's plain bytes
// and the hash records that apply to a page.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sash/assets/asset_table.hpp"
#include "sash/bytes.hpp"

namespace sash {

// One whole Brotli stream decoded, or nothing when the stream is damaged,
// truncated or followed by stray bytes. `capacity` sizes the first buffer.
std::optional<Bytes> brotli_decompress(std::span<const std::uint8_t> stream, std::size_t capacity);

class AssetSource {
 public:
  explicit AssetSource(const AssetTable& table) : table_(&table) {}
  explicit AssetSource(const AssetTable&&) = delete;  // the table must outlive the source

  // The file's plain bytes, decoded afresh on every call (nothing is cached),
  // or nothing when there is no such key or its stream does not decode.
  std::optional<Bytes> get(std::string_view key) const;

  // Every record of the table-wide list, then the page's own records.
  std::vector<HashRecord> hashes_for(std::string_view page_key) const;

  const AssetTable& table() const { return *table_; }

 private:
  const AssetTable* table_;
};

}  // namespace sash
