// The hand-off on Windows: the shell's default handlers (ShellExecuteExW) and
// Explorer's selection of an item. Outside text only ever travels as one
// value: the address or file as the item to open, or one argument quoted so
// that the started program reads it back whole; never through cmd.exe.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string_view>

#include "local_path.hpp"
#include "sash/opener/launcher.hpp"
#include "sash/util/windows/wide_text.hpp"
#include "windows/command_line.hpp"

namespace sash::opener {
namespace {

// C strings end at the first NUL, so a text holding one would reach the
// shell cut short: a different item than the one the scope checked.
Result<void> refuse_nul(std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return {};
  return fail(windows::os_error_text(ERROR_INVALID_NAME));
}

Result<void> shell_execute(const std::wstring& file, const wchar_t* parameters) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No error dialog of the shell's own: the page hears the error instead.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = nullptr;  // the item's default verb
  info.lpFile = file.c_str();
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return fail(windows::os_error_text(GetLastError()));
  return {};
}

// COM for the calling thread, as the shell's functions need it.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

class ShellLauncher final : public Launcher {
 public:
  Result<void> open_url(const std::string& url) override {
    if (auto bad = refuse_nul(url); !bad) return bad;
    const ComScope com;
    return shell_execute(windows::to_wide(url), nullptr);
  }

  Result<void> open_path(const std::string& path) override {
    if (auto bad = refuse_nul(path); !bad) return bad;
    if (!scope_form(path)) return fail(path + " is not a local path");
    const ComScope com;
    return shell_execute(windows::to_wide(path), nullptr);
  }

  Result<void> open_with(const std::string& program, const std::string& argument) override {
    if (auto bad = refuse_nul(program); !bad) return bad;
    if (auto bad = refuse_nul(argument); !bad) return bad;
    const ComScope com;
    const std::wstring parameters = quote_argument(windows::to_wide(argument));
    return shell_execute(windows::to_wide(program), parameters.c_str());
  }

  Result<void> show_item(const std::filesystem::path& item) override {
    const ComScope com;
    PIDLIST_ABSOLUTE list = ILCreateFromPathW(item.c_str());
    if (list == nullptr) return fail(windows::os_error_text(ERROR_FILE_NOT_FOUND));
    const HRESULT result = SHOpenFolderAndSelectItems(list, 0, nullptr, 0);
    ILFree(list);
    if (FAILED(result)) return fail(windows::os_error_text(static_cast<unsigned long>(result)));
    return {};
  }
};

}  // namespace

std::shared_ptr<Launcher> desktop_launcher() { return std::make_shared<ShellLauncher>(); }

}  // namespace sash::opener
