#include "canonical_path.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "os_error.hpp"

namespace sash::opener {

Result<std::filesystem::path> canonical_path(const std::string& path) {
  // The system would stop reading at a NUL and resolve a different path.
  if (path.find('\0') != std::string::npos) return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return fail(os_error_text(std::error_code(errno, std::generic_category())));
  return std::filesystem::path(resolved.get());
}

}  // namespace sash::opener
