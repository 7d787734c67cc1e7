// One line of the program's own on standard error, flushed at once, so that
// it stands in order with what the engine's processes write there.
#pragma once

#include <cstdio>
#include <string>

namespace sash::gtk {

inline void stderr_line(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace sash::gtk
