/*
 * Brings Windows paths and scope patterns into the same terms, so that a glob can compare them as
 * text. The path keeps single backslashes, while the pattern has each one escaped.
 */
#include <filesystem>

#include "local_path.hpp"
#include "sash/util/windows/wide_text.hpp"

namespace sash::opener {

std::optional<std::string> scope_form(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return std::nullopt;
  // Works on the text alone, without following links: "c:/a/../b" becomes "c:\b" here and "C:\b"
  // after the drive letter is raised.
  std::string normal =
      windows::to_utf8(std::filesystem::path(windows::to_wide(path)).lexically_normal().native());
  if (normal.size() >= 2 && normal[1] == ':' && normal[0] >= 'a' && normal[0] <= 'z')
    normal[0] = static_cast<char>(normal[0] - 'a' + 'A');
  return normal;
}

std::string path_pattern(std::string_view written) {
  std::string pattern;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    if (c == '\\' || c == '/') {
      pattern += "\\\\";  // the glob's escaped "\": a separator of the scope form
    } else if (i == 0 && c >= 'a' && c <= 'z' && written.size() >= 2 && written[1] == ':') {
      pattern += static_cast<char>(c - 'a' + 'A');
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace sash::opener
