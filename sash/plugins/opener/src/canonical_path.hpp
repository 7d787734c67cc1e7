// A path in its full canonical form, as the system resolves it.
#pragma once

#include <filesystem>
#include <string>

#include "sash/result.hpp"

namespace sash::opener {

// Absolute, with every link followed and no "." or ".." left. Fails with the
// system's text and number, for example "No such file or directory (os error 2)".
Result<std::filesystem::path> canonical_path(const std::string& path);

}  // namespace sash::opener
