// Text at the edge of the Windows API: the core keeps UTF-8, the system takes
// and gives UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace sash::windows {

// Ill-formed input is never guessed at: it gives the replacement character.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// The system's text for an error number (GetLastError, an HRESULT or NTSTATUS
// turned into one), as "<text> (os error <n>)".
std::string os_error_text(unsigned long code);

}  // namespace sash::windows
