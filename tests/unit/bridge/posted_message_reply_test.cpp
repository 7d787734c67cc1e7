/*
 * Follows a Reply on its way to the page. page_reply picks the callback id, success or error, and
 * the JSON text; reply_script wraps both in a guarded call. json_value_expression decides how the
 * value is written there: as a plain literal, or for a long object or array as a JSON.parse call
 * on a single-quoted string. The tests check each stage and the exact sizes at which the form
 * changes.
 */
#include <gtest/gtest.h>

#include "sash/bridge/posted_message_reply.hpp"

namespace sash::bridge {
namespace {

// Builds the whole expected script. The typeof test covers a page that was reloaded and no longer
// has the function, and the same id appears in the call and in the warning.
std::string call_of(std::string_view id, std::string_view value) {
  return "typeof __SASH_REPLY__ === \"function\" ? __SASH_REPLY__(" + std::string(id) + ", " + std::string(value) +
         ") : console.warn(\"[sash] no callback _" + std::string(id) +
         " for a reply; the page was reloaded while an asynchronous operation was running\");";
}

TEST(ReplyScript, CallsTheSuccessOrTheErrorCallbackWithALiteral) {
  EXPECT_EQ(reply_script(page_reply(Reply::success(Json("Hello, Ada!")), 11, 22)), call_of("11", "\"Hello, Ada!\""));
  EXPECT_EQ(reply_script(page_reply(Reply::success(Json({{"a", 1}})), 11, 22)), call_of("11", R"({"a":1})"));
  EXPECT_EQ(reply_script(page_reply(Reply::failure("Command hello not found"), 11, 22)),
            call_of("22", "\"Command hello not found\""));
  // Bytes reach the page as an array of numbers. The id is the largest 32-bit value and must not
  // turn negative.
  EXPECT_EQ(reply_script(page_reply(Reply::success_bytes(Bytes{0, 7, 255}), 4294967295u, 0)),
            call_of("4294967295", "[0,7,255]"));
  // No bytes still give an empty array, not null.
  EXPECT_EQ(reply_script(page_reply(Reply::success_bytes({}), 1, 2)), call_of("1", "[]"));
}

TEST(PageReply, GoesToTheSuccessOrTheErrorCallbackWithTheValuesJson) {
  struct Case {
    Reply reply;
    std::uint32_t id;
    std::string json;
  };
  // This is far over kJsonParseThreshold, yet page_reply must pass it on unchanged, because the
  // JSON.parse form belongs to reply_script.
  const std::string long_object = R"({"l":")" + std::string(20000, 'y') + "\"}";
  for (const auto& [reply, id, json] : {
           Case{Reply::success(Json("Hello, Ada!")), 11, "\"Hello, Ada!\""},
           Case{Reply::failure("Command hello not found"), 22, "\"Command hello not found\""},
           Case{Reply::success_bytes(Bytes{0, 7, 255}), 11, "[0,7,255]"},
           Case{Reply::success_bytes({}), 11, "[]"},
           // The page parses the value itself, however long.
           Case{Reply{Reply::Status::ok, long_object}, 11, long_object},
       }) {
    const PageReply page = page_reply(reply, 11, 22);
    EXPECT_EQ(page.id, id) << json.substr(0, 40);
    EXPECT_EQ(page.json, json);
  }
}

TEST(ReplyScript, HandsLongObjectsAndArraysToJsonParse) {
  // An object just over the threshold, with the characters that need escaping
  // inside a single-quoted literal.
  std::string object = R"({"q":"it's","b":"a\\b","s":"\"","l":"x)" + std::string(10240, 'y') + "\"}";
  // Each single quote and each backslash gets a backslash in front: the two in `a\\b` become four,
  // and `\"` becomes `\\"`. Double quotes need nothing inside single quotes.
  const std::string escaped = R"({"q":"it\'s","b":"a\\\\b","s":"\\"","l":"x)" + std::string(10240, 'y') + "\"}";
  EXPECT_EQ(reply_script(page_reply(Reply{Reply::Status::ok, object}, 1, 2)),
            call_of("1", "JSON.parse('" + escaped + "')"));

  std::string array = "[" + std::string(10239, '1') + "]";  // 10,241 bytes
  EXPECT_EQ(reply_script(page_reply(Reply{Reply::Status::ok, array}, 1, 2)),
            call_of("1", "JSON.parse('" + array + "')"));

  Bytes bytes(4000, 200);  // "[200,200,...]": 15,999 bytes of JSON
  // Just both ends of this long script are compared: the opening of the parse call and its close
  // before the warning branch.
  const std::string script = reply_script(page_reply(Reply::success_bytes(bytes), 1, 2));
  EXPECT_TRUE(script.find("__SASH_REPLY__(1, JSON.parse('[200,200,") != std::string::npos);
  EXPECT_TRUE(script.find(",200]')) : ") != std::string::npos);
}

TEST(ReplyScript, KeepsOtherValuesAsLiterals) {
  // The parse form starts above the threshold, not at it: 10,238 digits and two brackets make
  // 10,240 and stay a literal. Strings stay literals at whatever length is tried here, for results
  // and errors alike.
  const std::string at_threshold = "[" + std::string(10238, '1') + "]";  // exactly 10,240 bytes
  EXPECT_EQ(reply_script(page_reply(Reply{Reply::Status::ok, at_threshold}, 1, 2)), call_of("1", at_threshold));
  const std::string long_string = "\"" + std::string(20000, 'z') + "\"";
  EXPECT_EQ(reply_script(page_reply(Reply{Reply::Status::ok, long_string}, 1, 2)), call_of("1", long_string));
  const std::string long_error = to_json_text(Json(std::string(20000, 'e')));
  EXPECT_EQ(reply_script(page_reply(Reply::failure(std::string(20000, 'e')), 1, 2)), call_of("2", long_error));
}

TEST(JsonValueExpression, EscapesEverythingThatWouldEndOrBendTheLiteral) {
  // A threshold of 0 gives even these short arrays and objects the parse form.
  EXPECT_EQ(json_value_expression("[\"'\\\\\"]", 0), R"(JSON.parse('["\'\\\\"]'))");
  // U+20AC starts with the same byte, E2, as U+2028 and U+2029 but must pass through unescaped, so
  // looking at the first byte is not enough.
  EXPECT_EQ(json_value_expression("{\"a\":\"\xE2\x80\xA8\xE2\x80\xA9\xE2\x82\xAC\"}", 0),
            "JSON.parse('{\"a\":\"\\u2028\\u2029\xE2\x82\xAC\"}')");
  // A raw line break would end the single-quoted literal, so it is written as an escape.
  EXPECT_EQ(json_value_expression("[\n1\r]", 0), R"(JSON.parse('[\n1\r]'))");
}

TEST(JsonValueExpression, FallsBackToTheLiteralWhenTheParseFormWouldBeTooLong) {
  // `JSON.parse('` and `')` add 14 characters. The form has to be shorter than the third argument,
  // not equal to it: 21 passes under 22 but not under 21.
  const std::string json = "[1,2,3]";  // its parse form has 7 + 14 = 21 characters
  EXPECT_EQ(json_value_expression(json, 0, 22), "JSON.parse('[1,2,3]')");
  EXPECT_EQ(json_value_expression(json, 0, 21), json);
  EXPECT_EQ(json_value_expression("['']", 0, 21), "JSON.parse('[\\'\\']')");  // escapes count: 20
  EXPECT_EQ(json_value_expression("[''']", 0, 22), "[''']");  // 22 with its escapes
  EXPECT_EQ(json_value_expression("[''']", 0, 23), R"(JSON.parse('[\'\'\']'))");
  // Other tests here build texts of exactly 10,240 and 10,241 bytes, so a changed threshold has to
  // show up here too.
  EXPECT_EQ(kJsonParseThreshold, 10240u);
  EXPECT_EQ(kMaxJsonParseForm, 1073741822u);
}

}  // namespace
}  // namespace sash::bridge
