/*
 * Tidies paths by text alone, so "/a/./b/../c" becomes "/a/c" without reading the disk; patterns
 * pass unchanged.
 */
#include <filesystem>

#include "local_path.hpp"

namespace sash::opener {

std::optional<std::string> scope_form(std::string_view path) {
  return std::filesystem::path(std::string(path)).lexically_normal().string();
}

std::string path_pattern(std::string_view written) { return std::string(written); }

}  // namespace sash::opener
