/*
 * Carries out the file operations with Linux system calls, turning `errno` into an error code
 * right after the call that failed.
 */
#include "browser/file_ops.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace sash::files {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

bool write_all(int fd, std::string_view bytes) {
  // A write may take only part of the bytes or be interrupted by a signal, so it goes on with what
  // is left.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::error_code create_new(const std::filesystem::path& path) {
  // `O_EXCL` makes the check and the creation one step, so two programs cannot both get the name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return last_error();
  ::close(fd);
  return {};
}

std::error_code replace_atomically(const std::filesystem::path& path, std::string_view bytes) {
  // The temporary file is in the same folder because a rename cannot cross file systems.
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return last_error();
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  // Saved now, as `close` may change `errno`.
  const std::error_code write_error = last_error();
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    const std::error_code error = written ? last_error() : write_error;
    ::unlink(temp.c_str());
    return error;
  }
  // Syncing the folder makes the rename itself last through a crash. A failure here is not
  // reported, since the new file is already in place.
  if (const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::error_code make_private_folder(const std::filesystem::path& parent, const std::string& prefix,
                                    std::filesystem::path& made) {
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return last_error();  // mode 0700
  made = pattern;
  return {};
}

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A plain rename would replace an existing file; with this flag the kernel refuses in the same
  // step.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) return last_error();
  return {};
}

}  // namespace sash::files
