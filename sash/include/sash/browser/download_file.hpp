// Where a download is saved: a folder the user expects and a name that never
// takes the place of a file already there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash {

// The folder downloads go to: the desktop's download folder when one is set,
// else "Downloads" in the home folder. A download folder set to the home
// folder itself means "not set" (that is how the desktop's folder list says
// so), and saving straight into the home folder would scatter files there.
std::filesystem::path download_folder(const std::optional<std::filesystem::path>& configured,
                                      const std::filesystem::path& home);

// A plain file name made from what the server or page suggested: no folder
// parts, no control characters, not hidden, not empty, at most 200 bytes
// (room for a " (n)" and the engine's own temporary suffix).
std::string safe_download_name(std::string_view suggested);

// The n-th alternative of a name: n = 0 is the name itself, then
// "report.pdf" -> "report (1).pdf". A compound archive suffix stays whole
// ("archive.tar.gz" -> "archive (1).tar.gz"); a leading dot is not a suffix.
std::string numbered_name(std::string_view name, unsigned n);

// Creates a new empty file in `folder` under `name` or its first free
// alternative, and returns its path. Creation is exclusive (O_EXCL), so an
// existing file, or one another program makes meanwhile, is never opened,
// truncated or replaced. The folder is made when missing.
Result<std::filesystem::path> create_free_file(const std::filesystem::path& folder, std::string_view name);

}  // namespace sash
