/*
 * Looks up assets and page hashes by binary search. Both lists must be sorted by key in string
 * order, or present keys can be missed; the result points at the stored item, null when absent.
 */
#include "sash/assets/asset_table.hpp"

#include <algorithm>

namespace sash {
namespace {

template <class T>
const T* find_sorted(std::span<const T> items, std::string_view key) {
  const auto it = std::lower_bound(items.begin(), items.end(), key,
                                   [](const T& item, std::string_view k) { return item.key < k; });
  return it != items.end() && it->key == key ? &*it : nullptr;
}

}  // namespace

const AssetEntry* AssetTable::find(std::string_view key) const { return find_sorted(entries_, key); }

const PageHashes* AssetTable::page_hashes(std::string_view key) const {
  return find_sorted(page_hashes_, key);
}

}  // namespace sash
