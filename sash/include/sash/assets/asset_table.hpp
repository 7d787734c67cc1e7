// The web directory as the build compiled it in: each file's Brotli stream
// under its asset key, and the content-security hashes of its scripts and
// styles. The table only refers to constant data; it owns nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sash {

enum class HashKind { script, style };

// A complete content-security hash source: 'sha256-<44 Base64 characters>'.
struct HashRecord {
  HashKind kind;
  std::string_view text;
};

// "/" and the file's path relative to the web directory, with "/" separators.
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> brotli;
  std::string_view sniffed_type = {};  // decided by the build (asset_sniffed_type)
};

struct PageHashes {
  std::string_view key;
  std::span<const HashRecord> hashes;
};

class AssetTable {
 public:
  // Entries and page hashes must be sorted by key, byte for byte, without
  // duplicates: the sorted order is the table's exact-match index.
  constexpr AssetTable(std::span<const AssetEntry> entries, std::span<const HashRecord> hashes,
                       std::span<const PageHashes> page_hashes)
      : entries_(entries), hashes_(hashes), page_hashes_(page_hashes) {}

  // The entry whose key is exactly `key` (case-sensitive), or null.
  const AssetEntry* find(std::string_view key) const;
  // The hash list of the page `key`, or null when it has none of its own.
  const PageHashes* page_hashes(std::string_view key) const;

  std::span<const AssetEntry> entries() const { return entries_; }
  std::span<const HashRecord> hashes() const { return hashes_; }

  // True when the keys are strictly ascending; generated tables assert it at compile time.
  static constexpr bool sorted(std::span<const AssetEntry> items) { return ascending(items); }
  static constexpr bool sorted(std::span<const PageHashes> items) { return ascending(items); }

 private:
  template <class T>
  static constexpr bool ascending(std::span<const T> items) {
    for (std::size_t i = 1; i < items.size(); ++i)
      if (!(items[i - 1].key < items[i].key)) return false;
    return true;
  }

  std::span<const AssetEntry> entries_;
  std::span<const HashRecord> hashes_;
  std::span<const PageHashes> page_hashes_;
};

}  // namespace sash
