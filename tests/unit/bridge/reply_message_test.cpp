/*
 * Covers the text form in which calls come in and answers go out. Bytes travel as characters
 * U+0000 to U+00FF, a call carries three stamp lines before its record, and an answer starts with
 * one character that names its kind. read_stamped_call only splits the text; read_reply_call then
 * reads the record, with or without separate bytes. Its results are held against
 * read_posted_message, so that the two readers can't drift apart.
 */
#include <gtest/gtest.h>

#include "sash/bridge/posted_message.hpp"
#include "sash/bridge/reply_message.hpp"

namespace sash::bridge {
namespace {

// The stamped call below carries this same address as text, so the parsed page can be compared
// with it.
Url page() { return *Url::parse("http://app.example.com/vornaset?x=1"); }

TEST(ReplyMessageBytes, EveryByteGoesAsOneCharacterAndBack) {
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  const std::string text = bytes_as_text(all);
  // 128 one-byte and 128 two-byte UTF-8 forms, as the engine's string interface takes them.
  EXPECT_EQ(text.size(), 128u + 2 * 128u);
  // The first 128 characters take one byte each, so character 0x41 is also at offset 0x41.
  EXPECT_EQ(text.substr(0x41, 1), "A");
  EXPECT_EQ(text.substr(text.size() - 2), "\xC3\xBF");  // U+00FF
  const auto back = text_as_bytes(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, all);
  // No bytes give an empty text, not an error.
  EXPECT_EQ(bytes_as_text({}), "");
}

// The number in a message is a byte offset. In `ab` followed by U+0100 the bad character starts at
// 2. In the fourth row C3 could begin a character, but the `(` after it can't continue one, so the
// error is at 1.
TEST(ReplyMessageBytes, RefusesTextThatIsNotOneCharacterPerByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"ab\xC4\x80", "byte text holds a character above U+00FF at 2"},   // U+0100
      {"\xE4\xB8\x96", "byte text holds a character above U+00FF at 0"},  // U+4E16
      {"\xC3", "byte text holds a character above U+00FF at 0"},          // cut short
      {"\xC3(", "byte text is not UTF-8 at 1"},
      {"\x80", "byte text holds a character above U+00FF at 0"},
  };
  for (const auto& [text, message] : cases) {
    const auto read = text_as_bytes(text);
    ASSERT_FALSE(read) << message;
    EXPECT_EQ(read.error(), message);
  }
}

TEST(ReadStampedCall, SplitsTheStampsFromTheRecordUnread) {
  // The record may hold anything after the third line break, line breaks included.
  const auto call = read_stamped_call("7\n1\nhttp://app.example.com/vornaset?x=1\n{\"cmd\":\"greet\"}\n\nrest");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->view, 7u);
  EXPECT_TRUE(call->top);
  EXPECT_EQ(call->page, page());
  EXPECT_EQ(call->record, "{\"cmd\":\"greet\"}\n\nrest");
  // The view number may fill all 64 bits. Nothing follows the third line break, which gives an
  // empty record; without that line break the call would be refused for having too few lines.
  const auto frame = read_stamped_call("18446744073709551615\n0\nhttps://other.example/\n");
  ASSERT_TRUE(frame) << frame.error();
  EXPECT_EQ(frame->view, 18446744073709551615u);
  EXPECT_FALSE(frame->top);
  EXPECT_EQ(frame->record, "");
}

// The view number must be digits and nothing else, so a sign, a trailing letter and an empty line
// all fail, as does 2^64, one more than fits. The top mark has no other spellings: "true" and an
// empty line are refused.
TEST(ReadStampedCall, RefusesABrokenStamp) {
  const std::pair<std::string, std::string> cases[] = {
      {"7\n1\nhttp://a.example/", "stamped call has fewer than four lines"},
      {"", "stamped call has fewer than four lines"},
      {"\n1\nhttp://a.example/\n{}", "stamped call has no view number"},
      {"-7\n1\nhttp://a.example/\n{}", "stamped call has no view number"},
      {"7x\n1\nhttp://a.example/\n{}", "stamped call has no view number"},
      {"18446744073709551616\n1\nhttp://a.example/\n{}", "stamped call has no view number"},
      {"7\ntrue\nhttp://a.example/\n{}", "stamped call's top mark is neither 0 nor 1"},
      {"7\n\nhttp://a.example/\n{}", "stamped call's top mark is neither 0 nor 1"},
  };
  for (const auto& [text, message] : cases) {
    const auto call = read_stamped_call(text);
    ASSERT_FALSE(call) << text;
    EXPECT_EQ(call.error(), message) << text;
  }
  const auto address = read_stamped_call("7\n1\nnot an address\n{}");
  ASSERT_FALSE(address);
  // Just the start of the message is fixed here; the reason after it is left open.
  EXPECT_TRUE(address.error().starts_with("stamped call has an invalid address: ")) << address.error();
}

TEST(ReadReplyCall, IsThePostedMessageRecord) {
  const std::string record =
      R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"Ada"},"options":{"headers":{"X-Trace":"7"}},)"
      R"("invokeKey":"key"})";
  const auto call = read_reply_call(record, std::nullopt, page());
  ASSERT_TRUE(call) << call.error();
  // The same record goes through the posted message reader, and its command and headers serve as
  // the expected values.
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

// With bytes given, the record's null payload stands aside and the call holds Bytes rather than
// Json.
TEST(ReadReplyCall, TakesTheBytesAsThePayload) {
  const std::string record = R"({"cmd":"echo","callback":1,"error":2,"payload":null,"invokeKey":"key"})";
  const auto call = read_reply_call(record, Bytes{0, 255, 7}, page());
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(std::get<Bytes>(call->payload), (Bytes{0, 255, 7}));
  // Without bytes a null payload is JSON null, as on posted messages.
  const auto plain = read_reply_call(record, std::nullopt, page());
  ASSERT_TRUE(plain);
  EXPECT_TRUE(std::get<Json>(plain->payload).is_null());
}

// Expected texts are taken from read_posted_message instead of being written out. The last row
// passes bytes as well, which must not change how a bad callback id is reported.
TEST(ReadReplyCall, RefusesWithThePostedMessageTexts) {
  const std::pair<std::string, std::optional<Bytes>> cases[] = {
      {"not json", std::nullopt},
      {R"({"callback":1,"error":2,"payload":{},"invokeKey":"k"})", std::nullopt},
      {R"({"cmd":"x","callback":-1,"error":2,"payload":{},"invokeKey":"k"})", Bytes{1}},
  };
  for (const auto& [record, bytes] : cases) {
    const auto call = read_reply_call(record, bytes, page());
    ASSERT_FALSE(call) << record;
    EXPECT_EQ(call.error(), read_posted_message(record, page()).error());
  }
  // This record is valid by itself, but its payload [1] and the bytes both claim the same place.
  // The call is refused rather than one of them being dropped silently.
  const auto both = read_reply_call(R"({"cmd":"x","callback":1,"error":2,"payload":[1],"invokeKey":"k"})", Bytes{1},
                                    page());
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error(), "JSON error: a call with bytes has a payload of its own");
}

// `j` comes before a JSON result, `b` before bytes as text, `e` before an error in JSON and `c`
// before plain text for the console.
TEST(ReplyAnswer, SaysWhatFollowsInItsFirstCharacter) {
  // Object keys come out sorted, whatever order they were given in.
  EXPECT_EQ(reply_answer(Reply::success(Json({{"b", 1}, {"a", 2}}))), R"(j{"a":2,"b":1})");
  EXPECT_EQ(reply_answer(Reply::success(Json("Hello"))), R"(j"Hello")");
  // The length of 5 is needed because the text holds a zero byte, at which a plain C string would
  // stop. Byte E9 takes two bytes as a character.
  EXPECT_EQ(reply_answer(Reply::success_bytes(Bytes{0, 0x41, 0xE9})), std::string("b\0A\xC3\xA9", 5));
  EXPECT_EQ(reply_answer(Reply::failure("Command x not found")), R"(e"Command x not found")");
  // A body that is JSON text already goes out as it is, without being quoted a second time.
  EXPECT_EQ(reply_answer(Reply{Reply::Status::error, to_bytes(R"("raw")")}), R"(e"raw")");
  // The console text is not JSON, so it gets no quotes or escapes.
  EXPECT_EQ(console_answer("JSON error: missing field `cmd`"), "cJSON error: missing field `cmd`");
}

}  // namespace
}  // namespace sash::bridge
