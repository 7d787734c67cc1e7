// Whether the top document's last user action can have led to a navigation.
#include <gtest/gtest.h>

#include "sash/browser/user_action.hpp"

namespace sash {
namespace {

TEST(LedByUserAction, Table) {
  const double decided = 1'700'000'000'000;
  struct Case {
    double last_action;
    bool led;
  } cases[] = {
      {0, false},  // the user never acted in the top document
      {decided, true},
      {decided - 1, true},
      {decided - kUserActionReachMs, true},
      {decided - kUserActionReachMs - 1, false},
      {decided - 60'000, false},
      {decided + 50, true},  // a later action: the earlier one is not on record
  };
  for (const auto& c : cases) EXPECT_EQ(led_by_user_action(c.last_action, decided), c.led) << decided - c.last_action;
}

}  // namespace
}  // namespace sash
