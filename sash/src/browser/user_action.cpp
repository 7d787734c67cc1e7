#include "sash/browser/user_action.hpp"

namespace sash {

bool led_by_user_action(double last_action_ms, double decided_ms) {
  // An action after the decision (a second click while it travelled) leaves
  // no record of the first, which led to it.
  return last_action_ms > 0 && last_action_ms >= decided_ms - kUserActionReachMs;
}

}  // namespace sash
