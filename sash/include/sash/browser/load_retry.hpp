// When a page that failed to load is tried again by itself: soon after the
// first failure (a server restarting), then less and less often, so a
// program started before its network ends up in the application unaided
// without hammering a server that is down.
#pragma once

#include <chrono>
#include <optional>

namespace sash {

class LoadRetry {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kFirstWait{2}, kLongestWait{60};

  // An attempt failed at `now`: the wait before the next, 2, 4, 8 ... 60 s.
  std::chrono::seconds failed(Clock::time_point now);
  // Whether the network coming back may bring the next attempt forward to
  // `now`. It may, but never sooner than half the current wait after the
  // last attempt: a network that keeps signalling does not undo the back-off.
  bool may_retry_on_network_change(Clock::time_point now) const;
  // The page loaded (or the user moved on): the next failure is a first one.
  void reset() { *this = LoadRetry(); }

 private:
  unsigned failures_ = 0;
  std::chrono::seconds wait_{0};
  std::optional<Clock::time_point> last_failure_;
};

}  // namespace sash
