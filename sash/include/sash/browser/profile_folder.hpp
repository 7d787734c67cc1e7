// Where a web view keeps cookies, storage and cache between runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "sash/result.hpp"

namespace sash {

// The user's data folder joined with the application identifier; nothing when
// the data folder is unknown (the engine then uses its own default).
std::optional<std::filesystem::path> profile_folder(const std::optional<std::filesystem::path>& user_data_dir,
                                                    const std::string& identifier);

// Creates the folder and its missing parents when it cannot be read; the error
// is the system's description of the failure.
Result<void> ensure_folder(const std::filesystem::path& folder);

}  // namespace sash
