// Which downloads a page may start without the user being asked.
#include <gtest/gtest.h>

#include <vector>

#include "sash/browser/download_gate.hpp"

namespace sash {
namespace {

using namespace std::chrono_literals;
using D = DownloadGate::Decision;

// One step: the user acts, or a page of `origin` starts a download and `expected` is decided.
struct Step {
  // Counted from one shared start, not from the step before, so a click's age is the difference of
  // two steps: 6000 - 1000 = 5000 ms.
  std::chrono::milliseconds at;
  const char* origin;  // nullptr: the user clicks or presses a key
  D expected = D::go_ahead;
  // The stored answer handed to the gate along with the download. It counts where the gate would
  // otherwise ask: true turns ask into go_ahead, false turns it into refuse.
  std::optional<bool> remembered = std::nullopt;
};

// The fifth case pins how long a click lasts: a download 5000 ms after it goes ahead, one 5001 ms
// after it (12001 - 7000) asks.
TEST(DownloadGate, AsksAboutASitesSecondDownloadThatTheUserDidNotStart) {
  const char* a = "http://a.example";
  const char* b = "http://b.example";
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a site's first download goes ahead, a timer's second asks",
       {{0ms, a}, {100ms, a, D::ask}, {200ms, a, D::ask}}},
      {"each site has its first", {{0ms, a}, {10ms, b}, {20ms, b, D::ask}, {30ms, a, D::ask}}},
      {"each click or key starts one download",
       {{0ms, a}, {1000ms, nullptr}, {1500ms, a}, {1600ms, a, D::ask}, {2000ms, nullptr}, {2100ms, a}}},
      {"clicks do not add up", {{0ms, a}, {10ms, nullptr}, {20ms, nullptr}, {30ms, a}, {40ms, a, D::ask}}},
      {"a click counts for a few seconds, not longer",
       {{0ms, a}, {1000ms, nullptr}, {6000ms, a}, {7000ms, nullptr}, {12001ms, a, D::ask}}},
      {"a remembered answer decides without asking",
       {{0ms, a}, {10ms, a, D::go_ahead, true}, {20ms, b}, {30ms, b, D::refuse, false}}},
      {"a remembered refusal stops neither the first download nor one the user started",
       {{0ms, a, D::go_ahead, false}, {10ms, nullptr}, {20ms, a, D::go_ahead, false}, {30ms, a, D::refuse, false}}},
  };
  const auto start = DownloadGate::Clock::now();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new gate for each case, because it remembers which sites had their first download; a
    // shared one would turn the opening step of later cases into ask.
    DownloadGate gate;
    for (const auto& step : c.steps) {
      if (!step.origin) {
        gate.user_acted(start + step.at);
        continue;
      }
      EXPECT_EQ(gate.decide(step.origin, start + step.at, step.remembered), step.expected)
          << step.origin << " at " << step.at.count() << " ms";
    }
  }
}

}  // namespace
}  // namespace sash
