// The path text operations every platform shares, built on the platform's own
// join, normalize and basename (linux/path_text.cpp, windows/path_text.cpp).
#include "areas/path_text.hpp"

namespace sash::path_text {

std::string resolve(const std::vector<std::string>& pieces, std::string_view current) {
  std::vector<std::string> all{std::string(current)};
  all.insert(all.end(), pieces.begin(), pieces.end());
  return normalize(join(all));
}

std::string extname(std::string_view path) {
  const std::string name = basename(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot + 1);
}

}  // namespace sash::path_text
