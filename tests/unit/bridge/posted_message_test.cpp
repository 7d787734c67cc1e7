/*
 * Gives message texts to read_posted_message together with the page's address, and checks the
 * CallRecord and the flag that come back or the exact error. Broken JSON is reported with line and
 * column, while sound JSON of the wrong shape is reported by the missing field or the unexpected
 * type. console_error_script, tested last, turns such an error text into a script that logs it.
 */
#include <gtest/gtest.h>

#include "bridge_fixtures.hpp"
#include "sash/bridge/posted_message.hpp"

namespace sash::bridge {
namespace {

using fixtures::page;

// Unknown fields are ignored, both at the top and inside options. The header name X-Trace comes
// back in lower case, and the page address is the one passed in, not something the record claims.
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
  // The largest 32-bit number is still a valid callback id.
  EXPECT_EQ(call.error, 4294967295u);
  EXPECT_EQ(std::get<Json>(call.payload), Json({{"name", "Ada"}}));
  EXPECT_EQ(call.headers, (std::map<std::string, std::string>{{"x-trace", "7"}}));
  EXPECT_EQ(call.page_address, page());
  EXPECT_EQ(call.invoke_key, "key-of-this-run");
  EXPECT_TRUE(message->custom_protocol_ipc_blocked);
}

// The three texts leave options out, set it to null or give it as an empty object, and all must
// read the same: no headers and the flag off. The empty string adds nothing to the record.
TEST(ReadPostedMessage, TakesAMissingOrNullOptionsAsEmpty) {
  for (std::string_view options : {"", R"(,"options":null)", R"(,"options":{})"}) {
    const std::string text = R"({"cmd":"greet","callback":1,"error":2,"payload":[1,2],"invokeKey":"k")" +
                             std::string(options) + "}";
    const auto message = read_posted_message(text, page());
    ASSERT_TRUE(message) << options << ": " << message.error();
    EXPECT_TRUE(message->call.headers.empty()) << options;
    EXPECT_FALSE(message->custom_protocol_ipc_blocked) << options;
    // A payload need not be an object.
    EXPECT_EQ(std::get<Json>(message->call.payload), Json::array({1, 2})) << options;
  }
}

TEST(ReadPostedMessage, RefusesABadRecordWithAJsonError) {
  // Completes a record whose start each row writes itself, so the rows that use it have a single
  // fault and the message can't come from another field.
  const std::string good_tail = R"("error":2,"payload":{},"invokeKey":"k"})";
  // Callback ids tell two kinds of fault apart. Integers outside 0 to 4294967295, such as -1 and
  // 4294967296, are an invalid value, while 1.5, "1" and null are an invalid type. So a null id is
  // not treated as missing, unlike null options, which count as empty.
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
    // The whole text is compared, including the prefix "JSON error: " that goes before parser
    // messages and shape messages alike.
    EXPECT_EQ(message.error(), error) << text;
  }
}

// The message becomes a single JavaScript string argument.
TEST(ConsoleErrorScript, WritesTheTextAsOneStringLiteral) {
  EXPECT_EQ(console_error_script("JSON error: expected value at line 1 column 1"),
            R"(console.error("JSON error: expected value at line 1 column 1");)");
  // The quote, the backslash, the line break and U+2028 must all be escaped, or the text could end
  // the literal early and the script would not parse.
  EXPECT_EQ(console_error_script("a\"b\\c\n</script>\xE2\x80\xA8"),
            R"(console.error("a\"b\\c\n</script>\u2028");)");
}

}  // namespace
}  // namespace sash::bridge
