/*
 * Checks the calls and answers of the script reply path against those of posted messages. Records
 * go through both read_reply_call and read_posted_message, which must agree on the fields and, for
 * bad records, on the error, callback and reason. The other half pins the answer format, in which
 * one leading letter tells how to read the rest.
 */
#include <gtest/gtest.h>

#include "bridge_fixtures.hpp"
#include "sash/bridge/posted_message.hpp"
#include "sash/bridge/script_reply.hpp"

namespace sash::bridge {
namespace {

using fixtures::page;

TEST(ReadReplyCall, IsThePostedMessageRecord) {
  const std::string record =
      R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"Ada"},"options":{"headers":{"X-Trace":"7"}},)"
      R"("invokeKey":"key"})";
  const auto call = read_reply_call(record, false, page());
  ASSERT_TRUE(call) << call.error();
  const auto posted = read_posted_message(record, page());
  ASSERT_TRUE(posted);
  EXPECT_EQ(call->command, posted->call.command);
  EXPECT_EQ(call->callback, 1u);
  EXPECT_EQ(call->error, 2u);
  EXPECT_EQ(std::get<Json>(call->payload), Json({{"name", "Ada"}}));
  EXPECT_EQ(call->headers, posted->call.headers);
  EXPECT_EQ(call->page_address, page());
  EXPECT_EQ(call->invoke_key, "key");
}

// With the bytes flag set, a null payload becomes an empty Bytes instead of JSON null. std::get
// throws if the payload holds the other type, so these lines check the kind as well as the value.
TEST(ReadReplyCall, LeavesThePayloadAsBytesForTheCallerToFill) {
  const std::string record = R"({"cmd":"echo","callback":1,"error":2,"payload":null,"invokeKey":"key"})";
  const auto call = read_reply_call(record, true, page());
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(std::get<Bytes>(call->payload), Bytes());
  // Without bytes a null payload is JSON null, as on posted messages.
  const auto plain = read_reply_call(record, false, page());
  ASSERT_TRUE(plain);
  EXPECT_TRUE(std::get<Json>(plain->payload).is_null());
}

TEST(ReadReplyCall, RefusesWithThePostedMessageTexts) {
  const std::pair<std::string, bool> cases[] = {
      {"not json", false},
      {R"({"callback":1,"error":2,"payload":{},"invokeKey":"k"})", false},
      {R"({"cmd":"x","callback":-1,"error":2,"payload":{},"invokeKey":"k"})", true},
      {R"({"cmd":"x","callback":1,"error":2,"payload":"\ud800","invokeKey":"k"})", false},
  };
  for (const auto& [record, with_bytes] : cases) {
    RefusedCall refused, posted_refused;
    const auto call = read_reply_call(record, with_bytes, page(), &refused);
    ASSERT_FALSE(call) << record;
    const auto posted = read_posted_message(record, page(), &posted_refused);
    EXPECT_EQ(call.error(), posted.error());
    EXPECT_EQ(refused.error, posted_refused.error) << record;
    EXPECT_EQ(refused.reason, posted_refused.reason) << record;
  }
  // With the flag set, a payload other than null would leave two payloads for one call, so the
  // record is refused. Its callback, 2, is still reported and the reason equals the error.
  RefusedCall refused;
  const auto both =
      read_reply_call(R"({"cmd":"x","callback":1,"error":2,"payload":[1],"invokeKey":"k"})", true, page(), &refused);
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error(), "JSON error: a call with bytes has a payload of its own");
  EXPECT_EQ(refused.error, 2u);
  EXPECT_EQ(refused.reason, both.error());
}

TEST(ReplyAnswer, SaysWhatFollowsInItsFirstByte) {
  EXPECT_EQ(reply_answer(Reply::success(Json({{"b", 1}, {"a", 2}}))), R"(j{"a":2,"b":1})");
  EXPECT_EQ(reply_answer(Reply::success(Json("Hello"))), R"(j"Hello")");
  // The length is given because the text holds a zero byte, at which a plain literal would end:
  // four bytes, the letter b and the three of the body, unencoded.
  EXPECT_EQ(reply_answer(Reply::success_bytes(Bytes{0, 0x41, 0xE9})), std::string("b\0A\xE9", 4));
  EXPECT_EQ(reply_answer(Reply::failure("Command x not found")), R"(e"Command x not found")");
  // This body is JSON text already and must pass through as it is, without a second pair of
  // quotes.
  EXPECT_EQ(reply_answer(Reply{Reply::Status::error, to_bytes(R"("raw")")}), R"(e"raw")");
  // The letter c is followed by an array of two texts, the console's first and then the reason for
  // the rejection.
  EXPECT_EQ(refused_answer("JSON error: missing field `cmd`", "JSON error: missing field `cmd`"),
            R"(c["JSON error: missing field `cmd`","JSON error: missing field `cmd`"])");
}

}  // namespace
}  // namespace sash::bridge
