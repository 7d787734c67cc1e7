/*
 * Looks up a header by name, ignoring case, with a linear scan.
 */
#include "sash/util/http.hpp"

#include <algorithm>
#include <cctype>

namespace sash {

// Returns a pointer into headers, or null; a prefix does not match, as lengths must agree.
const std::string* find_header(const Headers& headers, std::string_view name) {
  const auto same = [&](const std::string& key) {
    return std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  for (const auto& [key, value] : headers)
    if (same(key)) return &value;
  return nullptr;
}

}  // namespace sash
