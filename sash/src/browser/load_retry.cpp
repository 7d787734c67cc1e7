/*
 * Doubles the wait after each failed load up to a ceiling, and permits an early retry on a network
 * change once half the current wait has passed.
 */
#include "sash/browser/load_retry.hpp"

#include <algorithm>

namespace sash {

std::chrono::seconds LoadRetry::failed(Clock::time_point now) {
  const unsigned doublings = std::min(failures_, 5u);
  wait_ = std::min(kFirstWait * (1 << doublings), kLongestWait);
  ++failures_;
  last_failure_ = now;
  return wait_;
}

bool LoadRetry::may_retry_on_network_change(Clock::time_point now) const {
  if (!last_failure_) return false;
  return now - *last_failure_ >= wait_ / 2;
}

}  // namespace sash
