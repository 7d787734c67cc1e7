#include "sash/browser/question_pace.hpp"

#include <iterator>

namespace sash {

bool QuestionPace::may_ask(const std::string& origin, Clock::time_point now) const {
  const auto closed = closed_at_.find(origin);
  return closed == closed_at_.end() || now - closed->second >= kPause;
}

void QuestionPace::closed(const std::string& origin, Clock::time_point now) {
  // Pauses that are over are forgotten, so a view that shows many sites keeps
  // only those of the last seconds.
  for (auto it = closed_at_.begin(); it != closed_at_.end();)
    it = now - it->second >= kPause ? closed_at_.erase(it) : std::next(it);
  closed_at_[origin] = now;
}

}  // namespace sash
