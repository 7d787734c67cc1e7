/*
 * Lets a download through after a recent user action or as its origin's first; others follow the
 * remembered answer or lead to a question.
 */
#include "sash/browser/download_gate.hpp"

namespace sash {

DownloadGate::Decision DownloadGate::decide(const std::string& origin, Clock::time_point at,
                                            std::optional<bool> remembered) {
  // Recorded before the action check, so a download allowed by an action also uses up the origin's
  // free first one.
  const bool first = downloaded_.insert(origin).second;
  if (user_action_ && at >= *user_action_ && at - *user_action_ <= kUserActionLasts) {
    // One action pays for one download.
    user_action_.reset();
    return Decision::go_ahead;
  }
  if (first) return Decision::go_ahead;
  if (remembered) return *remembered ? Decision::go_ahead : Decision::refuse;
  return Decision::ask;
}

}  // namespace sash
