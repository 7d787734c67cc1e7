/*
 * Writes a panic-style report with thread name and source position, and can end the process after
 * it.
 */
#include "sash/app/fatal.hpp"

#include <cstdlib>

#include "app/fatal_output.hpp"

namespace sash {

void write_fatal_report(std::string_view message, std::source_location where) {
  std::string report = "thread '" + current_thread_name() + "' panicked at " + where.file_name() + ":" +
                       std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n";
  report += message;
  report += '\n';
  emit_fatal_report(report);
}

void fatal(std::string_view message, std::source_location where) {
  write_fatal_report(message, where);
  // _Exit runs no destructors or atexit handlers, so the report must be written out before it.
  std::_Exit(kFatalExitStatus);
}

}  // namespace sash
