// Waiting on something a test can only ask about (a file, a window, a
// process's output): asked again every 100 ms until it holds or time is up.
#pragma once

#include <chrono>
#include <functional>

namespace e2e {

bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace e2e
