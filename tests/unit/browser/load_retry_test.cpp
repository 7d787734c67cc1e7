// How often a failed page is tried again by itself.
#include <gtest/gtest.h>

#include "sash/browser/load_retry.hpp"

namespace {

using namespace std::chrono_literals;
using sash::LoadRetry;

TEST(LoadRetry, WaitsGrowFromTwoSecondsToAMinuteAndStartOverAfterALoad) {
  LoadRetry retry;
  const auto start = LoadRetry::Clock::time_point{};
  std::vector<long> waits;
  // The failures come one second apart, closer than the waits, so the growth follows the number of
  // failures and not the time between them. The sixth wait would be 64 and is cut to 60.
  for (int i = 0; i < 8; ++i) waits.push_back(retry.failed(start + std::chrono::seconds(i)).count());
  EXPECT_EQ(waits, (std::vector<long>{2, 4, 8, 16, 32, 60, 60, 60}));
  retry.reset();
  EXPECT_EQ(retry.failed(start).count(), 2);
}

TEST(LoadRetry, ANetworkChangeBringsAnAttemptForwardNoSoonerThanHalfTheWait) {
  LoadRetry retry;
  const auto start = LoadRetry::Clock::time_point{} + 1h;
  EXPECT_FALSE(retry.may_retry_on_network_change(start)) << "nothing failed yet";
  auto last = start;
  // A network that signals every 100 ms: each failed early attempt doubles the wait.
  std::vector<long> attempts_after;
  for (auto now = start; now < start + 10min; now += 100ms) {
    // The first pass goes through although nothing has failed yet: it stands for the ordinary load
    // whose failure starts the waits.
    if (!retry.may_retry_on_network_change(now) && now != start) continue;
    attempts_after.push_back(std::chrono::duration_cast<std::chrono::seconds>(now - last).count());
    last = now;
    retry.failed(now);
  }
  ASSERT_GE(attempts_after.size(), 6u);
  // Each gap is half the wait set by the failure before it: 2 gives 1, 4 gives 2, and the capped
  // 60 gives 30 where plain doubling would give 32.
  EXPECT_EQ(std::vector<long>(attempts_after.begin(), attempts_after.begin() + 7),
            (std::vector<long>{0, 1, 2, 4, 8, 16, 30}));
  EXPECT_EQ(attempts_after.back(), 30);
}

}  // namespace
