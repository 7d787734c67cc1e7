/*
 * Checks that a resolver gives its responder one reply, whichever copy or thread answers first,
 * and gives an error itself if dropped unanswered. Replies are collected in a vector or counted,
 * then read once the resolvers are gone.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "replies.hpp"
#include "sash/plugin.hpp"

namespace {

TEST(Resolver, FirstAnswerWinsAcrossCopies) {
  Replies replies;
  {
    // The inner scope destroys both copies before the count is read, so an extra error reply from
    // their destruction would show up too.
    const sash::Resolver resolver(replies.responder());
    const sash::Resolver copy = resolver;
    copy.resolve(sash::Json("first"));
    resolver.reject("second");
    copy.resolve_bytes(sash::Bytes{1, 2});
  }
  ASSERT_EQ(replies.got.size(), 1u);
  EXPECT_EQ(success_value(replies.got[0]), sash::Json("first"));
}

TEST(Resolver, BytesTravelUnchanged) {
  Replies replies;
  sash::Resolver(replies.responder()).resolve_bytes(sash::Bytes{0, 255, 10});
  ASSERT_EQ(replies.got.size(), 1u);
  EXPECT_TRUE(replies.got[0].ok());
  EXPECT_EQ(std::get<sash::Bytes>(replies.got[0].body), (sash::Bytes{0, 255, 10}));
}

TEST(Resolver, JsonTextBecomesTheReplyAsItIs) {
  Replies replies;
  // At 65538 characters the text is far too long for a string's inline buffer, so an equal data
  // pointer later proves it was moved, not copied.
  std::string text = "\"" + std::string(1 << 16, 'n') + "\"";
  const char* data = text.data();
  sash::Resolver(replies.responder()).resolve_json_text(std::move(text));
  ASSERT_EQ(replies.got.size(), 1u);
  EXPECT_TRUE(replies.got[0].ok());
  EXPECT_EQ(std::get<std::string>(replies.got[0].body).data(), data);
}

TEST(Resolver, AResolverDroppedWithoutAnAnswerAnswersWithAnError) {
  Replies replies;
  { const sash::Resolver resolver(replies.responder()); }
  ASSERT_EQ(replies.got.size(), 1u);
  EXPECT_EQ(error_text(replies.got[0]), "the command ended without a reply");
}

TEST(Resolver, ExactlyOneAnswerFromManyThreads) {
  std::atomic<int> answers{0};
  {
    const sash::Resolver resolver([&](sash::Reply) { ++answers; });
    std::vector<std::thread> threads;
    // Each thread holds its own copy.
    for (int i = 0; i < 8; ++i) threads.emplace_back([resolver, i] { resolver.resolve(sash::Json(i)); });
    for (auto& t : threads) t.join();
  }
  EXPECT_EQ(answers.load(), 1);
}

}  // namespace
