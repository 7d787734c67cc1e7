#include <windows.h>

#include <system_error>

#include "canonical_path.hpp"
#include "local_path.hpp"
#include "sash/util/windows/wide_text.hpp"

namespace sash::opener {

Result<std::filesystem::path> canonical_path(const std::string& path) {
  // The system would stop reading at a NUL and resolve a different path.
  if (path.find('\0') != std::string::npos) return fail(windows::os_error_text(ERROR_INVALID_NAME));
  if (!scope_form(path)) return fail(path + " is not a local path");
  // Opening the item itself (FILE_FLAG_BACKUP_SEMANTICS lets folders open too)
  // follows every link, as realpath does on Linux.
  const HANDLE item = CreateFileW(windows::to_wide(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (item == INVALID_HANDLE_VALUE) return fail(windows::os_error_text(GetLastError()));
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(item, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  if (n >= final_path.size()) {
    final_path.resize(n);
    n = GetFinalPathNameByHandleW(item, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  }
  const DWORD error = GetLastError();
  CloseHandle(item);
  if (n == 0 || n >= final_path.size()) return fail(windows::os_error_text(error));
  final_path.resize(n);
  // The system answers in its long form, "\\?\C:\..."; a link that leads to
  // another machine ("\\?\UNC\server\share") is not a local path either.
  constexpr std::wstring_view long_form = L"\\\\?\\";
  if (final_path.starts_with(std::wstring(long_form) + L"UNC\\")) return fail(path + " is not a local path");
  if (final_path.starts_with(long_form)) final_path.erase(0, long_form.size());
  return std::filesystem::path(final_path);
}

}  // namespace sash::opener
