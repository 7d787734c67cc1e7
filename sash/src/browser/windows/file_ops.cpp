/*
 * Creates, replaces and renames files and folders through the Windows API, returning an error code
 * and not throwing for a failed system call. A taken name is reported as file_exists, which
 * callers can compare without knowing Windows codes. Replacing writes a temporary file beside the
 * target and then moves it over, so a failed write leaves the target as it was.
 */
#include "browser/file_ops.hpp"

#include <windows.h>

#include <atomic>

namespace sash::files {
namespace {

// A name already taken reads the same on every platform.
std::error_code last_error() {
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return std::make_error_code(std::errc::file_exists);
  return {static_cast<int>(code), std::system_category()};
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit length, so longer input goes out in pieces of at most 1 GiB.
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    // A successful write of zero bytes counts as failure, as the loop would otherwise never end.
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::error_code create_new(const std::filesystem::path& path) {
  // CREATE_NEW fails on any existing name; FILE_FLAG_OPEN_REPARSE_POINT keeps
  // a link from being followed.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  CloseHandle(file);
  return {};
}

std::error_code replace_atomically(const std::filesystem::path& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  // The temporary file sits in the target's folder so that the move stays on one volume. Process
  // id and counter keep writers apart, as in .answers.json.1234.0.tmp.
  const std::filesystem::path temp =
      path.parent_path() / (L"." + path.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                            std::to_wstring(counter.fetch_add(1)) + L".tmp");
  const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  // The bytes are flushed before the move, so the target's name is not given to data still waiting
  // in the system's cache.
  const bool written = write_all(file, bytes) && FlushFileBuffers(file);
  // Taken before CloseHandle, which may change the last error. The value means something only when
  // written is false.
  const std::error_code write_error = last_error();
  CloseHandle(file);
  if (!written ||
      !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The move's error must be read before DeleteFileW can overwrite it.
    const std::error_code error = written ? last_error() : write_error;
    DeleteFileW(temp.c_str());
    return error;
  }
  return {};
}

std::error_code make_private_folder(const std::filesystem::path& parent, const std::string& prefix,
                                    std::filesystem::path& made) {
  // The folder takes the access list its parent passes on (a profile's
  // folders admit their user alone), as the files beside it do.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        parent / (std::filesystem::path(prefix).wstring() + std::to_wstring(GetCurrentProcessId()) + L"." +
                  std::to_wstring(GetTickCount64()) + L"." + std::to_wstring(counter.fetch_add(1)));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      made = candidate;
      return {};
    }
    // Only a taken name is worth another try with the next counter value; other errors would
    // repeat.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return last_error();
  }
  return std::make_error_code(std::errc::file_exists);
}

// PermissionAnswerFile::read relies on file_exists from here to move on to its next spare name.
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return last_error();
  return {};
}

}  // namespace sash::files
