// The application context is built on a thread of its own with a large stack,
// while the starting thread waits.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "sash/result.hpp"

namespace sash {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "generated sash context creation";

// Starts a thread running body(arg) with that stack and waits for it to end;
// returns 0 or the error number (a parameter so tests can make it fail).
using ThreadStarter = std::function<int(void* (*)(void*), void*, std::size_t stack_size)>;
int start_system_thread(void* (*body)(void*), void* arg, std::size_t stack_size);

// Runs `build` on a new thread named `name` with `stack_size` bytes of stack
// and waits for it. A failed build writes its fatal report from that thread
// and gives nothing; a thread that cannot start gives the system's error text.
template <class T>
Result<std::optional<T>> run_on_build_thread(const std::string& name, std::size_t stack_size,
                                             std::function<Result<T>()> build,
                                             const ThreadStarter& start = start_system_thread);

namespace detail {
Result<void> run_thread(const std::string& name, std::size_t stack_size, std::function<void()> body,
                        const ThreadStarter& start);
void report_build_failure(const std::string& message);
}  // namespace detail

template <class T>
Result<std::optional<T>> run_on_build_thread(const std::string& name, std::size_t stack_size,
                                             std::function<Result<T>()> build, const ThreadStarter& start) {
  std::optional<T> out;
  auto ran = detail::run_thread(name, stack_size, [&] {
    auto built = build();
    if (built) out.emplace(std::move(built).value());
    else detail::report_build_failure(built.error());
  }, start);
  if (!ran) return Error{ran.error()};
  return out;
}

}  // namespace sash
