/*
 * Collects the base directories on Windows: known folders from the shell, plus the temporary,
 * executable and current directories. system_base_directories gathers the last three itself, then
 * passes them with the shell lookup to the mapping function. A directory that cannot be found is
 * an empty string, except user folders, which then get no entry.
 */
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <utility>

#include "areas/windows/known_folders.hpp"
#include "sash/util/windows/wide_text.hpp"

namespace sash {
namespace windows {

std::optional<std::string> system_known_folder(const GUID& folder) {
  PWSTR path = nullptr;
  // KF_FLAG_DONT_VERIFY: a folder the user has not made yet is still its place.
  const HRESULT result = SHGetKnownFolderPath(folder, KF_FLAG_DONT_VERIFY, nullptr, &path);
  std::optional<std::string> found;
  // An empty path counts as no folder. The text is converted into its own string before the buffer
  // is freed.
  if (SUCCEEDED(result) && path != nullptr && *path != L'\0') found = to_utf8(path);
  // The buffer must be freed whether or not the call succeeded; null is accepted.
  CoTaskMemFree(path);
  return found;
}

BaseDirectories base_directories_from_known_folders(const KnownFolderLookup& lookup, std::string temp,
                                                    std::string executable_dir, std::string current) {
  const auto folder = [&](const GUID& id) { return lookup(id).value_or(""); };
  BaseDirectories d;
  d.home = folder(FOLDERID_Profile);
  d.data = folder(FOLDERID_RoamingAppData);
  d.config = d.data;
  d.local_data = folder(FOLDERID_LocalAppData);
  d.cache = d.local_data;
  d.state = d.local_data;
  d.font = folder(FOLDERID_Fonts);
  d.temp = std::move(temp);
  const std::pair<const GUID*, const char*> user_folders[] = {
      {&FOLDERID_Desktop, "desktop"}, {&FOLDERID_Documents, "document"}, {&FOLDERID_Downloads, "download"},
      {&FOLDERID_Music, "audio"},     {&FOLDERID_Pictures, "picture"},   {&FOLDERID_Public, "public"},
      {&FOLDERID_Templates, "template"}, {&FOLDERID_Videos, "video"},
  };
  for (const auto& [id, name] : user_folders)
    if (auto path = lookup(*id)) d.user.emplace(name, std::move(*path));
  d.executable_dir = std::move(executable_dir);
  d.current = std::move(current);
  return d;
}

}  // namespace windows

BaseDirectories system_base_directories() {
  // GetTempPathW ends the folder with a separator; the other folders do not.
  wchar_t temp[MAX_PATH + 1];
  const DWORD temp_size = GetTempPathW(MAX_PATH + 1, temp);
  // A size above MAX_PATH is the room needed, not a length written, so that and a failure's 0 both
  // give an empty text. The trim below turns `C:\Temp\` into `C:\Temp` but keeps the three
  // characters of `C:\`.
  std::wstring temp_path(temp, temp_size <= MAX_PATH ? temp_size : 0);
  while (temp_path.size() > 3 && (temp_path.back() == L'\\' || temp_path.back() == L'/')) temp_path.pop_back();

  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (n == 0) {
      module.clear();
      break;
    }
    // A full buffer means the path was cut off, so only a smaller count is a whole path. The tries
    // use 260, 520, 1040 characters and so on.
    if (n < module.size()) {
      module.resize(n);
      break;
    }
    module.resize(module.size() * 2);
  }
  const std::string executable_dir =
      module.empty() ? std::string() : windows::to_utf8(std::filesystem::path(module).parent_path().native());

  // With an error code, failure gives an empty text instead of an exception.
  std::error_code ec;
  const std::filesystem::path current_path = std::filesystem::current_path(ec);
  const std::string current = ec ? std::string() : windows::to_utf8(current_path.native());
  return windows::base_directories_from_known_folders(windows::system_known_folder, windows::to_utf8(temp_path),
                                                       executable_dir, current);
}

}  // namespace sash
