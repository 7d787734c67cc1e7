/*
 * Checks how the text of a posted message becomes a CallRecord, and what is reported when it does
 * not. The first tests read good records and compare fields, then tables of bad records pin the
 * exact error texts, columns included. When a RefusedCall is passed in, a refusal also fills in
 * the error callback and the reason for rejecting the call, which can differ from the error
 * returned for the console. The last test covers console_error_script, which wraps such a text in
 * a script.
 */
#include <gtest/gtest.h>

#include "bridge_fixtures.hpp"
#include "sash/bridge/posted_message.hpp"

namespace sash::bridge {
namespace {

using fixtures::page;

// The error callback is 4294967295, the largest u32, so a narrower or signed type on the way would
// show here. The header name comes back in lower case, X-Trace as x-trace, and the members "other"
// and "unknown" are passed over without an error.
TEST(ReadPostedMessage, ReadsTheRecordTheBridgeScriptSends) {
  const auto message = read_posted_message(
      R"({"cmd":"plugin:window|title","callback":1,"error":4294967295,"payload":{"name":"Ada"},)"
      R"("options":{"headers":{"X-Trace":"7"},"customProtocolIpcBlocked":true,"other":[1]},)"
      R"("invokeKey":"key-of-this-run","unknown":{"ignored":true}})",
      page());
  ASSERT_TRUE(message) << message.error();
  const CallRecord& call = message->call;
  EXPECT_EQ(call.command, "plugin:window|title");
  EXPECT_EQ(call.callback, 1u);
  EXPECT_EQ(call.error, 4294967295u);
  EXPECT_EQ(std::get<Json>(call.payload), Json({{"name", "Ada"}}));
  EXPECT_EQ(call.headers, (std::map<std::string, std::string>{{"x-trace", "7"}}));
  EXPECT_EQ(call.page_address, page());
  EXPECT_EQ(call.invoke_key, "key-of-this-run");
  EXPECT_TRUE(message->custom_protocol_ipc_blocked);
}

TEST(ReadPostedMessage, TakesAMissingOrNullOptionsAsEmpty) {
  // The member is left out, null or an empty object in turn. All three must give no headers and a
  // false flag, and must leave the array payload as it was.
  for (std::string_view options : {"", R"(,"options":null)", R"(,"options":{})"}) {
    const std::string text = R"({"cmd":"greet","callback":1,"error":2,"payload":[1,2],"invokeKey":"k")" +
                             std::string(options) + "}";
    const auto message = read_posted_message(text, page());
    ASSERT_TRUE(message) << options << ": " << message.error();
    EXPECT_TRUE(message->call.headers.empty()) << options;
    EXPECT_FALSE(message->custom_protocol_ipc_blocked) << options;
    EXPECT_EQ(std::get<Json>(message->call.payload), Json::array({1, 2})) << options;
  }
}

TEST(ReadPostedMessage, RefusesABadRecordWithAJsonError) {
  // Closes the object, so a case supplies just the opening brace and the members under test,
  // ending in a comma.
  const std::string good_tail = R"("error":2,"payload":{},"invokeKey":"k"})";
  // Text that is not JSON is reported with a line and column, while JSON of the wrong shape is
  // reported by type, value or field name without one. For a u32, a wrong kind such as 1.5 or "1"
  // is an invalid type, while an integer outside the range, -1 or 4294967296, is an invalid value.
  const std::pair<std::string, std::string_view> cases[] = {
      {"", "JSON error: EOF while parsing a value at line 1 column 1"},
      {"not json", "JSON error: expected value at line 1 column 2"},  // "no" is not null
      {"x", "JSON error: expected value at line 1 column 1"},
      {R"({"cmd":"greet",})", "JSON error: key must be a string at line 1 column 16"},
      {"[1]", "JSON error: invalid type: sequence, expected a message record"},
      {R"("text")", "JSON error: invalid type: string \"text\", expected a message record"},
      {R"({"callback":1,)" + good_tail, "JSON error: missing field `cmd`"},
      {R"({"cmd":5,"callback":1,)" + good_tail, "JSON error: invalid type: integer `5`, expected a string"},
      {R"({"cmd":"greet",)" + good_tail, "JSON error: missing field `callback`"},
      {R"({"cmd":"greet","callback":-1,)" + good_tail, "JSON error: invalid value: integer `-1`, expected u32"},
      {R"({"cmd":"greet","callback":4294967296,)" + good_tail,
       "JSON error: invalid value: integer `4294967296`, expected u32"},
      {R"({"cmd":"greet","callback":1.5,)" + good_tail,
       "JSON error: invalid type: floating point `1.5`, expected u32"},
      {R"({"cmd":"greet","callback":"1",)" + good_tail, "JSON error: invalid type: string \"1\", expected u32"},
      {R"({"cmd":"greet","callback":1,"error":null,"payload":{},"invokeKey":"k"})",
       "JSON error: invalid type: null, expected u32"},
      {R"({"cmd":"greet","callback":1,"error":2,"invokeKey":"k"})", "JSON error: missing field `payload`"},
      {R"({"cmd":"greet","callback":1,"error":2,"payload":{}})", "JSON error: missing field `invokeKey`"},
      {R"({"cmd":"greet","callback":1,"error":2,"payload":{},"invokeKey":true})",
       "JSON error: invalid type: boolean `true`, expected a string"},
      {R"({"cmd":"greet","callback":1,"options":[],)" + good_tail,
       "JSON error: invalid type: sequence, expected a map"},
      {R"({"cmd":"greet","callback":1,"options":{"headers":{"a":1}},)" + good_tail,
       "JSON error: invalid type: integer `1`, expected a string"},
      {R"({"cmd":"greet","callback":1,"options":{"customProtocolIpcBlocked":"yes"},)" + good_tail,
       "JSON error: invalid type: string \"yes\", expected a boolean"},
  };
  for (const auto& [text, error] : cases) {
    const auto message = read_posted_message(text, page());
    ASSERT_FALSE(message) << text;
    EXPECT_EQ(message.error(), error) << text;
  }
}

// Wraps the inner text in that many arrays: two levels around 0 give [[0]].
std::string nest(std::size_t levels, const std::string& inner) {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// A record whose payload does not parse still names its call: the call is
// rejected with the text the endpoint gives for the same payload as a body,
// and the console keeps the record's own text.
TEST(ReadPostedMessage, NamesTheCallOfARecordItCannotRead) {
  // With a one-digit error, 48 characters come before the payload, so column 16 of the payload is
  // column 64 of the record. The ten-digit error 4294967295 moves that to column 73, while the
  // payload's own column stays 16.
  const auto record = [](const std::string& payload, const std::string& error = "2") {
    return R"({"cmd":"greet","callback":1,"error":)" + error + R"(,"payload":)" + payload + R"(,"invokeKey":"k"})";
  };
  struct Case {
    std::string text;
    std::string console;
    std::optional<std::uint32_t> error;
    std::string reason;  // empty: the console text
  };
  // A lone high surrogate is reported at the character after its escape, a lone low one at the
  // last digit of its escape, hence columns 16 and 20 within the payload. In the nested case the
  // payload's object and 127 arrays make the 128 levels allowed, so its 128th bracket, column 136,
  // is refused. Inside the record, one level further down, the 127th bracket is already too deep:
  // 48 + 8 + 127 is column 183.
  const Case cases[] = {
      {record(R"({"name":"\ud83d"})"), "JSON error: lone surrogate in hex escape at line 1 column 64", 2,
       "lone surrogate in hex escape at line 1 column 16"},
      {record(R"({"name":"ok","\udc00":1})"), "JSON error: lone surrogate in hex escape at line 1 column 68", 2,
       "lone surrogate in hex escape at line 1 column 20"},
      {record(R"({"name":)" + nest(128, "0") + "}"), "JSON error: recursion limit exceeded at line 1 column 183", 2,
       "recursion limit exceeded at line 1 column 136"},
      {record(R"({"name":"\ud83d"})", "4294967295"), "JSON error: lone surrogate in hex escape at line 1 column 73",
       4294967295u, "lone surrogate in hex escape at line 1 column 16"},
      // Written by hand, with space between the members.
      {"{ \"payload\" :\n [1, \"\\ud800\"] ,\t\"error\" : 7 }",
       "JSON error: lone surrogate in hex escape at line 2 column 13", 7,
       "lone surrogate in hex escape at line 1 column 12"},
      {R"({"error":2,"payload":[1,}})", "JSON error: expected value at line 1 column 25", std::nullopt, ""},
      // A record that reads, refused for its shape: the console's text.
      {R"({"cmd":5,"callback":1,"error":2,"payload":{},"invokeKey":"k"})",
       "JSON error: invalid type: integer `5`, expected a string", 2, ""},
      {R"({"cmd":"\ud800","callback":1,"error":2,"payload":{},"invokeKey":"k"})",
       "JSON error: lone surrogate in hex escape at line 1 column 15", 2, ""},
      // No error callback that reads: nothing to reject.
      {record(R"("\ud800")", "-1"), "JSON error: lone surrogate in hex escape at line 1 column 57", std::nullopt,
       "lone surrogate in hex escape at line 1 column 8"},
      {record("{}", R"("\ud800")"), "JSON error: lone surrogate in hex escape at line 1 column 44", std::nullopt, ""},
      {"hello", "JSON error: expected value at line 1 column 1", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RefusedCall refused;
    // The third argument is optional, as the other tests leave it out. Here it collects the
    // callback to reject and the reason, next to the error that is returned.
    const auto message = read_posted_message(c.text, page(), &refused);
    ASSERT_FALSE(message);
    EXPECT_EQ(message.error(), c.console);
    // No value means the callback could not be read, either because its own value is bad, as with
    // -1, or because the text does not split into members, as with the unclosed array.
    EXPECT_EQ(refused.error, c.error);
    // The reason differs from the console text where the payload itself fails to parse, since its
    // position is then counted from the payload's first character. That holds even when there is
    // no callback to reject, as in the case with error -1.
    EXPECT_EQ(refused.reason, c.reason.empty() ? c.console : c.reason);
  }
}

// The record's own level is not counted against its payload's nesting: a
// payload an endpoint body may hold reads, however it is written.
TEST(ReadPostedMessage, ReadsAPayloadNestedAsDeepAsAnEndpointBody) {
  // The object and 127 arrays make 128 levels, the most a payload may have, and 129 together with
  // the record around it. The wide number is 2 to the power of 64, one more than an unsigned
  // 64-bit integer holds.
  const std::string payload = R"({"wide":18446744073709551616,"deep":)" + nest(127, "0") + "}";
  const auto message = read_posted_message(
      R"({"cmd":"greet","callback":1,"error":2,"payload":)" + payload + R"(,"invokeKey":"k"})", page());
  ASSERT_TRUE(message) << message.error();
  EXPECT_EQ(std::get<Json>(message->call.payload), Json::parse(payload));
  // The digits are kept as text under the path of the member, because the number in the parsed
  // payload cannot hold them exactly.
  EXPECT_EQ(message->call.wide_integers, (WideIntegers{{"/wide", "18446744073709551616"}}));
  EXPECT_EQ(message->call.invoke_key, "k");
}

TEST(ConsoleErrorScript, WritesTheTextAsOneStringLiteral) {
  EXPECT_EQ(console_error_script("JSON error: expected value at line 1 column 1"),
            R"(console.error("JSON error: expected value at line 1 column 1");)");
  // Quotes, backslashes and the line break are escaped so that the literal stays on one line and
  // ends where it should. The last three bytes are U+2028, written as an escape, while the closing
  // script tag passes through unchanged.
  EXPECT_EQ(console_error_script("a\"b\\c\n</script>\xE2\x80\xA8"),
            R"(console.error("a\"b\\c\n</script>\u2028");)");
}

}  // namespace
}  // namespace sash::bridge
