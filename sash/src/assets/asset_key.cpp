/*
 * Normalizes a path to an asset key: parts split at either slash, empty and `.` parts dropped,
 * each led by `/`. `a//./b\c` gives `/a/b/c`; nothing left gives `/`.
 */
#include "sash/assets/asset_key.hpp"

namespace sash {

std::string asset_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(begin, end - begin);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    begin = end + 1;
  }
  return key.empty() ? "/" : key;
}

}  // namespace sash
