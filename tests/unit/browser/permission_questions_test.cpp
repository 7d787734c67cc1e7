// Permission requests: answered from what the user said, or asked one
// question per origin at a time with the others waiting for its answer.
#include <gtest/gtest.h>

#include "sash/browser/permission_questions.hpp"

namespace sash {
namespace {

using K = PermissionKind;
using S = PermissionStep;

// A request is allowed when each of its kinds was allowed. The empty list would meet that
// trivially, so it has its own row: with nothing to look up, the step is ask.
TEST(PermissionStep, Table) {
  PermissionAnswers answers;
  answers.set("https://a.example", K::camera, true);
  answers.set("https://a.example", K::microphone, false);
  answers.set("https://a.example", K::geolocation, true);
  answers.set("https://a.example", K::clipboard_read, false);
  struct Case {
    std::string origin;
    std::vector<K> kinds;
    S expected;
  } cases[] = {
      {"https://a.example", {K::camera}, S::allow},
      {"https://a.example", {K::microphone}, S::deny},
      {"https://a.example", {K::camera, K::microphone}, S::deny},  // one refusal refuses the whole
      {"https://a.example", {K::camera, K::geolocation}, S::allow},
      {"https://a.example", {K::camera, K::notifications}, S::ask},  // one unknown: ask
      {"https://a.example", {K::clipboard_read}, S::deny},
      {"https://a.example", {}, S::ask},
      {"https://b.example", {K::camera}, S::ask},  // answers belong to their origin
  };
  for (const auto& c : cases) EXPECT_EQ(permission_step(answers, c.origin, c.kinds), c.expected) << c.origin;
}

// A query reports the stored answer without asking anything. Names are the web's spelling, so
// "clipboard-read" must map to clipboard_read, and a name with no matching kind reads as "prompt",
// the same as a kind without an answer.
TEST(PermissionState, WhatAQueryIsToldMatchesWhatTheUserSaid) {
  PermissionAnswers answers;
  answers.set("https://a.example", K::notifications, false);
  answers.set("https://a.example", K::camera, true);
  answers.set("https://a.example", K::clipboard_read, false);
  struct Case {
    std::string origin, name, expected;
  } cases[] = {
      {"https://a.example", "notifications", "denied"},
      {"https://a.example", "camera", "granted"},
      {"https://a.example", "clipboard-read", "denied"},
      {"https://a.example", "microphone", "prompt"},
      {"https://a.example", "midi", "prompt"},  // nothing the program asks about
      {"https://b.example", "camera", "prompt"},
  };
  for (const auto& c : cases) EXPECT_EQ(permission_state(answers, c.origin, c.name), c.expected) << c.name;
}

TEST(PermissionQuestionLine, RequestsWaitForTheirOriginsQuestionAndTakeItsAnswerWhenItCoversThem) {
  PermissionQuestionLine<int> line;
  const std::string a = "https://a.example", b = "https://b.example";
  EXPECT_FALSE(line.is_open(a));
  line.open(a, {K::camera, K::microphone});
  EXPECT_TRUE(line.is_open(a));
  EXPECT_FALSE(line.is_open(b));  // another origin asks on its own
  // An empty result means the line has taken the request and will return it from close; a value
  // means the request was not taken.
  EXPECT_EQ(line.wait(a, {K::camera}, 1), std::nullopt);
  EXPECT_EQ(line.wait(a, {K::geolocation}, 2), std::nullopt);
  EXPECT_EQ(line.wait(a, {K::microphone, K::camera}, 3), std::nullopt);
  EXPECT_EQ(line.wait(a, {K::camera, K::notifications}, 4), std::nullopt);
  // The open question covers camera and microphone. Requests 1 and 3 ask for nothing beyond these
  // and share its answer, in order of arrival. Request 2 wants geolocation and request 4 adds
  // notifications, so neither can be settled by it.
  const auto settled = line.close(a);
  EXPECT_FALSE(line.is_open(a));
  EXPECT_EQ(settled.answered, (std::vector<int>{1, 3}));
  // The size is asserted first because the lines below index into the list.
  ASSERT_EQ(settled.undecided.size(), 2u);
  EXPECT_EQ(settled.undecided[0].request, 2);
  // An undecided request comes back with its kinds, which the caller needs to look at it again or
  // open the next question for it.
  EXPECT_EQ(settled.undecided[0].kinds, std::vector<K>{K::geolocation});
  EXPECT_EQ(settled.undecided[1].request, 4);
  // Closing what is not open settles nothing.
  const auto none = line.close(b);
  EXPECT_TRUE(none.answered.empty() && none.undecided.empty());
}

// The limit holds for one open question: the line takes kMostWaiting requests, hands back the
// next, and close empties it.
TEST(PermissionQuestionLine, PastTheMostThatWaitRequestsAreRefusedAndTheLineStartsAfresh) {
  PermissionQuestionLine<int> line;
  const std::string a = "https://a.example";
  line.open(a, {K::geolocation});
  for (int i = 0; i < static_cast<int>(PermissionQuestionLine<int>::kMostWaiting); ++i)
    EXPECT_EQ(line.wait(a, {K::geolocation}, i), std::nullopt) << i;
  EXPECT_EQ(line.wait(a, {K::geolocation}, 100), 100);  // refused, and handed back
  // The refused request was handed back at once, so it must not turn up here a second time.
  EXPECT_EQ(line.close(a).answered.size(), PermissionQuestionLine<int>::kMostWaiting);
  line.open(a, {K::geolocation});
  // Were the earlier requests still counted, this one would be handed back like 100 was.
  EXPECT_EQ(line.wait(a, {K::geolocation}, 200), std::nullopt);
}

}  // namespace
}  // namespace sash
