#include <cstdio>
#include <string>

#include "sash/dispatch/dispatch.hpp"

namespace sash {

ErrorLineSink stderr_line_sink() {
  return [](std::string_view line) {
    std::string text(line);
    text += '\n';
    // One write per line, so lines from several threads do not interleave.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  };
}

}  // namespace sash
