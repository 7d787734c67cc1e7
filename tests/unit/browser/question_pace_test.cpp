// How often a page may ask the user: a pause after each of its questions,
// per page, whatever the answer was.
#include <gtest/gtest.h>

#include "sash/browser/question_pace.hpp"

namespace sash {
namespace {

using namespace std::chrono_literals;
using Clock = QuestionPace::Clock;

TEST(QuestionPace, APageWaitsAfterItsQuestionOthersDoNot) {
  QuestionPace pace;
  const Clock::time_point start{};
  const std::string a = "https://a.example", b = "https://b.example";
  EXPECT_TRUE(pace.may_ask(a, start));  // never asked
  pace.closed(a, start + 10s);
  struct Case {
    const std::string& origin;
    std::chrono::milliseconds after_close;
    bool may;
  } cases[] = {
      {a, 0ms, false}, {a, 2999ms, false}, {a, 3000ms, true}, {a, 60s, true},
      {b, 0ms, true},  // another page's pause is not this one's
  };
  for (const auto& c : cases)
    EXPECT_EQ(pace.may_ask(c.origin, start + 10s + c.after_close), c.may) << c.origin << " " << c.after_close.count();
}

TEST(QuestionPace, EachCloseStartsThePauseAgainAndOldPausesAreForgotten) {
  QuestionPace pace;
  const Clock::time_point start{};
  pace.closed("https://a.example", start);
  pace.closed("https://a.example", start + 2s);
  EXPECT_FALSE(pace.may_ask("https://a.example", start + 4s));
  EXPECT_TRUE(pace.may_ask("https://a.example", start + 5s));
  // A later close of another page drops a's finished pause without changing what a may do.
  pace.closed("https://b.example", start + 10s);
  EXPECT_TRUE(pace.may_ask("https://a.example", start + 10s));
  EXPECT_FALSE(pace.may_ask("https://b.example", start + 10s));
}

}  // namespace
}  // namespace sash
