#include <windows.h>

#include "app/windows/thread_description.hpp"
#include "sash/app/fatal.hpp"
#include "sash/util/windows/wide_text.hpp"

namespace sash {
namespace {

// Static initialisation runs on the thread the process started on.
const DWORD main_thread_id = GetCurrentThreadId();

std::string& thread_name_record() {
  thread_local std::string name = [] {
    // The thread the process started on is "main", whatever the program is called.
    if (GetCurrentThreadId() == main_thread_id) return std::string("main");
    wchar_t* description = nullptr;
    std::string found;
    if (SUCCEEDED(GetThreadDescription(GetCurrentThread(), &description)) && description) {
      found = windows::to_utf8(description);
      LocalFree(description);
    }
    return found;
  }();
  return name;
}

}  // namespace

const std::string& current_thread_name() { return thread_name_record(); }

void set_current_thread_name(std::string name) {
  // Windows keeps the whole name; debuggers and crash reports show it.
  SetThreadDescription(GetCurrentThread(), windows::to_wide(name).c_str());
  thread_name_record() = std::move(name);
}

}  // namespace sash
