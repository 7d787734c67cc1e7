// Errors of system calls, in the form pages are given them.
#pragma once

#include <string>
#include <system_error>

namespace sash::opener {

// "No such file or directory (os error 2)". Kept in this wording, which pages
// match on: the opener's refusals reach them as they are.
inline std::string os_error_text(const std::error_code& code) {
  return code.message() + " (os error " + std::to_string(code.value()) + ")";
}

}  // namespace sash::opener
