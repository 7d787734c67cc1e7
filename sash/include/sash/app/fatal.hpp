// Fatal errors: one report on standard error naming the thread, the place and
// the message, then the process ends with status 101.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace sash {

inline constexpr int kFatalExitStatus = 101;

// The full name of the calling thread as the program knows it (the system
// keeps only 15 bytes of it).
const std::string& current_thread_name();
void set_current_thread_name(std::string name);

// The report alone: "thread '<name>' panicked at <file>:<line>:<column>:\n<message>\n".
void write_fatal_report(std::string_view message, std::source_location where = std::source_location::current());

[[noreturn]] void fatal(std::string_view message, std::source_location where = std::source_location::current());

}  // namespace sash
