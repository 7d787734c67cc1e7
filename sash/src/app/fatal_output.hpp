// Where a fatal report goes: standard error, and on Windows also the
// debugger's output, since a windowed program there has no console.
#pragma once

#include <string_view>

namespace sash {

void emit_fatal_report(std::string_view report);

}  // namespace sash
