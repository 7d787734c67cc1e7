/*
 * Writes a fatal report to standard error, flushes it, then sends it to the debugger as wide text.
 */
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/fatal_output.hpp"
#include "sash/util/windows/wide_text.hpp"

namespace sash {

void emit_fatal_report(std::string_view report) {
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  OutputDebugStringW(windows::to_wide(report).c_str());
}

}  // namespace sash
