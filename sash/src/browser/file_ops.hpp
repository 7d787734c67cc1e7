// The file operations of the program's own stores (downloads, remembered
// answers) whose system calls differ by platform. Each reports the system's
// error; a name already taken is std::errc::file_exists on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace sash::files {

// Makes `path` a new empty file; something already there, even a link, is
// never opened or followed.
std::error_code create_new(const std::filesystem::path& path);

// Writes `bytes` to a new file beside `path` and moves it over `path`, so a
// reader sees the old file or the new one, never a part of either; the data
// is on the disk before the move.
std::error_code replace_atomically(const std::filesystem::path& path, std::string_view bytes);

// Makes a new folder in `parent` that only this user may enter, named
// `prefix` and random characters, and gives its path in `made`.
std::error_code make_private_folder(const std::filesystem::path& parent, const std::string& prefix,
                                    std::filesystem::path& made);

// Renames `from` to `to` unless `to` exists.
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// "No such file or directory (os error 2)".
inline std::string os_error_text(const std::error_code& code) {
  return code.message() + " (os error " + std::to_string(code.value()) + ")";
}

}  // namespace sash::files
