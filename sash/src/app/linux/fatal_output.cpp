/*
 * Writes a fatal report to standard error and flushes it.
 */
#include <cstdio>

#include "app/fatal_output.hpp"

namespace sash {

void emit_fatal_report(std::string_view report) {
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
}

}  // namespace sash
