// How often a page may put a question to the user. Once a page's question
// closes, whatever the answer, that page asks nothing for a few seconds, so a
// refusal is not met by the same question at once and a page cannot keep the
// user answering it.
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace sash {

class QuestionPace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPause{3};

  // Whether the page of `origin` may ask at `now`.
  bool may_ask(const std::string& origin, Clock::time_point now) const;
  // Its question closed at `now`.
  void closed(const std::string& origin, Clock::time_point now);

 private:
  std::map<std::string, Clock::time_point> closed_at_;
};

}  // namespace sash
