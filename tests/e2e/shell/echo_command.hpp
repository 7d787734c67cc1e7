// The echo command of the programs built for testing and measuring (the test
// shell's test_echo, the benchmark program's echo): a byte payload is answered
// with the same bytes, a JSON payload with its JSON. One definition, so what
// the benchmarks measure is what the end-to-end tests check.
#pragma once

#include <utility>
#include <variant>

#include "sash/plugin.hpp"

namespace sash::testing {

inline void echo_payload(Invocation& invocation, const Resolver& resolver) {
  if (auto* bytes = std::get_if<Bytes>(&invocation.call.payload)) {
    resolver.resolve_bytes(std::move(*bytes));
  } else {
    resolver.resolve(std::get<Json>(invocation.call.payload));
  }
}

}  // namespace sash::testing
