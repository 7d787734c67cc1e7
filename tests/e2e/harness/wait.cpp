/*
 * Polls a condition until it holds or time runs out.
 */
#include "harness/wait.hpp"

#include <thread>

namespace e2e {

bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!holds()) {
    // Tested after holds(), so even a zero timeout asks once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace e2e
