/*
 * Tests the application's command table and its greeting text without a dispatcher, so no
 * permissions or invoke keys are judged. Most cases hand a ready-made payload to
 * vornaset::command_table and read the replies collected through a Resolver. Two helpers instead
 * start from the text a page would send and pass it through the endpoint reader or the
 * posted-message reader first, which shows that both transports lead to the same error wording.
 */
#include <gtest/gtest.h>

#include "greet.hpp"
#include "json_literal.hpp"
#include "replies.hpp"
#include "sash/bridge/endpoint.hpp"
#include "sash/bridge/names.hpp"
#include "sash/bridge/posted_message.hpp"
#include "sash/plugin.hpp"

namespace {

constexpr const char* kPrefix = "invalid args `name` for command `greet`: ";
// Also the answer when the payload is JSON but not an object, such as null, bare text or an array;
// a bytes payload has a message of its own.
constexpr const char* kMissing = "invalid args `name` for command `greet`: command greet missing required key name";

struct GreetCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  // Holds either JSON or raw bytes; the cases below use both.
  sash::Payload payload;
  bool ok;
  std::string text;  // the greeting, or the error text
};

std::ostream& operator<<(std::ostream& out, const GreetCase& c) { return out << c.label; }

// wrong_type("null") gives the prefix followed by "invalid type: null, expected a borrowed
// string".
std::string wrong_type(const std::string& description) {
  // The std::string is needed: kPrefix and the literal are both character pointers, which cannot
  // be added.
  return kPrefix + std::string("invalid type: ") + description + ", expected a borrowed string";
}

// The parameterised cases run under the name Shapes/Greet, so the plain TEST(Greet, ...) further
// down does not clash with this fixture.
class Greet : public testing::TestWithParam<GreetCase> {};

TEST_P(Greet, AnswersOnceBeforeReturning) {
  const GreetCase& c = GetParam();
  Replies replies;
  sash::Invocation invocation;
  invocation.call.command = "greet";
  invocation.call.payload = c.payload;
  // True means that the command was recognised, not that it succeeded; it is expected for bad
  // arguments too. The reply must already be there when the call returns.
  EXPECT_TRUE(vornaset::command_table(invocation, sash::Resolver(replies.responder())));
  ASSERT_EQ(replies.got.size(), 1u);
  if (c.ok) {
    EXPECT_EQ(success_value(replies.got[0]), sash::Json(c.text));
  } else {
    EXPECT_EQ(error_text(replies.got[0]), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Greet,
    testing::Values(
        GreetCase{"ada", json(R"({"name": "Ada"})"), true, "Hello, Ada! You've been greeted from C++!"},
        GreetCase{"empty_name", json(R"({"name": ""})"), true, "Hello, ! You've been greeted from C++!"},
        GreetCase{"extra_member", json(R"({"name": "Ada", "extra": [1]})"), true,
                  "Hello, Ada! You've been greeted from C++!"},
        GreetCase{"kept_as_given", json(R"({"name": " <b>\"Ada\"</b>\n\u00e9 "})"), true,
                  "Hello,  <b>\"Ada\"</b>\n\xC3\xA9 ! You've been greeted from C++!"},
        GreetCase{"empty_object", json("{}"), false, kMissing},
        GreetCase{"null_payload", json("null"), false, kMissing},
        GreetCase{"bare_text", json(R"("Ada")"), false, kMissing},
        GreetCase{"json_array", json("[65, 100, 97]"), false, kMissing},  // message transport fallback
        GreetCase{"wrong_case_key", json(R"({"Name": "Ada"})"), false, kMissing},
        GreetCase{"bytes", sash::to_bytes("65,100,97"), false,
                  std::string(kPrefix) +
                      "command greet expected a value for key name but the IPC call used a bytes payload"},
        GreetCase{"empty_bytes", sash::Bytes{}, false,
                  std::string(kPrefix) +
                      "command greet expected a value for key name but the IPC call used a bytes payload"},
        GreetCase{"null", json(R"({"name": null})"), false, wrong_type("null")},
        GreetCase{"true", json(R"({"name": true})"), false, wrong_type("boolean `true`")},
        GreetCase{"false", json(R"({"name": false})"), false, wrong_type("boolean `false`")},
        GreetCase{"array", json(R"({"name": ["Ada"]})"), false, wrong_type("sequence")},
        GreetCase{"object", json(R"({"name": {"first": "Ada"}})"), false, wrong_type("map")},
        GreetCase{"float", json(R"({"name": 2.5})"), false, wrong_type("floating point `2.5`")},
        GreetCase{"integer", json(R"({"name": 5})"), false, wrong_type("integer `5`")},
        GreetCase{"negative", json(R"({"name": -5})"), false, wrong_type("integer `-5`")},
        GreetCase{"zero", json(R"({"name": 0})"), false, wrong_type("integer `0`")},
        GreetCase{"big", json(R"({"name": 18446744073709551615})"), false,
                  wrong_type("integer `18446744073709551615`")},
        GreetCase{"tenth", json(R"({"name": 0.1})"), false, wrong_type("floating point `0.1`")},
        GreetCase{"exponent", json(R"({"name": 1e3})"), false, wrong_type("floating point `1000`")},
        GreetCase{"point_zero", json(R"({"name": -2.0})"), false, wrong_type("floating point `-2`")},
        GreetCase{"huge", json(R"({"name": 1e300})"), false, wrong_type("floating point `1e+300`")}),
    [](const testing::TestParamInfo<GreetCase>& info) { return std::string(info.param.label); });

// The error greet gives for a payload as a page's text, read by either transport.
std::string greet_error_by_endpoint(const std::string& payload) {
  // On this transport the payload is the whole body and the command is named by the address; the
  // key and the callback numbers travel in headers.
  sash::HttpRequest request;
  request.method = "POST";
  request.uri = "ipc://localhost/greet";
  request.headers = {{"Content-Type", "application/json"},
                     {std::string(sash::bridge::kInvokeKeyHeader), "key"},
                     {"Origin", "http://app.example"},
                     {std::string(sash::bridge::kCallbackHeader), "1"},
                     {std::string(sash::bridge::kErrorHeader), "2"}};
  request.body = sash::to_bytes(payload);
  auto read = sash::bridge::read_endpoint_request(std::move(request));
  // The failure texts returned here and below match no expected error, so a broken step shows up
  // in the comparison.
  if (!std::holds_alternative<sash::CallRecord>(read)) return "not read";
  sash::Invocation invocation;
  invocation.call = std::get<sash::CallRecord>(std::move(read));
  Replies replies;
  vornaset::command_table(invocation, sash::Resolver(replies.responder()));
  return replies.got.size() == 1 ? error_text(replies.got[0]) : "no single reply";
}

std::string greet_error_by_message(const std::string& payload) {
  // The payload is spliced in as text, not built as a Json value and written out again, so the
  // reader sees the digits exactly as the case spells them.
  const std::string text = R"({"cmd":"greet","callback":1,"error":2,"payload":)" + payload + R"(,")" +
                           std::string(sash::bridge::kInvokeKeyField) + R"(":"key"})";
  // The page address is a separate argument here, where the endpoint request has an Origin header.
  auto message = sash::bridge::read_posted_message(text, *sash::Url::parse("http://app.example/"));
  if (!message) return message.error();
  sash::Invocation invocation;
  invocation.call = std::move(message->call);
  Replies replies;
  vornaset::command_table(invocation, sash::Resolver(replies.responder()));
  return replies.got.size() == 1 ? error_text(replies.got[0]) : "no single reply";
}

// Digits alone are an integer, as written, however wide; a fraction or an
// exponent makes a floating-point number.
TEST(Greet, DescribesNumbersAsThePageWroteThem) {
  // 18446744073709551616 is one past the unsigned 64-bit range and -9223372036854775809 one below
  // the signed range. The value ending in 001 would lose its last digit as a double. The later
  // rows check that a wide integer under a repeated key, another key or inside an array does not
  // colour the description of name: with name given twice, the last value, 2.5, is described.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name": 100000000000000000000})", "integer `100000000000000000000`"},
      {R"({"name": 100000000000000000001})", "integer `100000000000000000001`"},
      {R"({"name": 18446744073709551616})", "integer `18446744073709551616`"},
      {R"({"name": -9223372036854775809})", "integer `-9223372036854775809`"},
      {R"({"name": -100000000000000000000})", "integer `-100000000000000000000`"},
      {R"({"name": 1e20})", "floating point `1e+20`"},
      {R"({"name": 100000000000000000000.0})", "floating point `1e+20`"},
      {R"({"name": 100000000000000000000, "name": 2.5})", "floating point `2.5`"},
      {R"({"other": 100000000000000000000, "name": 1E20})", "floating point `1e+20`"},
      {R"({"name": [100000000000000000000]})", "sequence"},
  };
  for (const auto& [payload, description] : cases) {
    EXPECT_EQ(greet_error_by_endpoint(payload), wrong_type(description)) << payload;
    EXPECT_EQ(greet_error_by_message(payload), wrong_type(description)) << payload;
  }
}

// Names must match exactly, so another case, a trailing space or a prefix is enough to miss. The
// payload is a valid one, which leaves the name as the only reason.
TEST(CommandTable, KnowsOnlyGreet) {
  for (const char* name : {"hello", "Greet", "greet ", "plugin:greet", ""}) {
    Replies replies;
    sash::Invocation invocation;
    invocation.call.command = name;
    invocation.call.payload = json(R"({"name": "Ada"})");
    {
      const sash::Resolver resolver(replies.responder());
      EXPECT_FALSE(vornaset::command_table(invocation, resolver)) << name;
      EXPECT_TRUE(replies.got.empty());
      // An unknown command must leave the resolver unanswered, so that the caller can still reject
      // the call itself.
      resolver.reject("left for dispatch");
    }
    // Counted after the block has destroyed the resolver, so a second reply made on destruction
    // would be noticed.
    ASSERT_EQ(replies.got.size(), 1u);
  }
}

// An empty name is not replaced by a default; the space and the exclamation mark simply meet.
TEST(Greeting, IsBuiltFromItsPieces) {
  EXPECT_EQ(vornaset::greeting("Ada"), "Hello, Ada! You've been greeted from C++!");
  EXPECT_EQ(vornaset::greeting(""), "Hello, ! You've been greeted from C++!");
}

}  // namespace
