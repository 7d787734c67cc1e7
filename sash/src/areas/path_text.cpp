// The path text operations every platform shares, built on the platform's own
// join, normalize and basename, and the folding of "." and ".." that both
// normalize with (linux/path_text.cpp, windows/path_text.cpp).
#include "areas/path_text.hpp"

namespace sash::path_text {

std::string fold_dots(std::string_view root, std::string_view rest, bool rooted, std::string_view separators,
                      char separator) {
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const auto end = rest.find_first_of(separators);
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out(root);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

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
