/*
 * Derives the profile folder for an identifier under the user data directory, giving none when
 * that directory is unset or empty, and creates folders on request.
 */
#include "sash/browser/profile_folder.hpp"

#include <system_error>

namespace sash {

std::optional<std::filesystem::path> profile_folder(const std::optional<std::filesystem::path>& user_data_dir,
                                                    const std::string& identifier) {
  if (!user_data_dir || user_data_dir->empty()) return std::nullopt;
  return *user_data_dir / identifier;
}

Result<void> ensure_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return {};
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(ec.message() + " (os error " + std::to_string(ec.value()) + ")");
  // Success is returned only once the path is seen to be a folder, even if create_directories
  // reported no error.
  if (!std::filesystem::is_directory(folder, ec))
    return fail(folder.string() + " exists and is not a folder");
  return {};
}

}  // namespace sash
