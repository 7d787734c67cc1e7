// Diagnostic records. Core code is handed a sink instead of writing to a
// global logger, so a program that installs none drops them and a test can
// read exactly what was recorded.
#pragma once

#include <functional>
#include <string>

namespace sash {

enum class LogLevel { error, warn, info, debug, trace };

// An empty sink discards every record.
using LogSink = std::function<void(LogLevel level, const std::string& message)>;

inline void log_to(const LogSink& sink, LogLevel level, const std::string& message) {
  if (sink) sink(level, message);
}

}  // namespace sash
