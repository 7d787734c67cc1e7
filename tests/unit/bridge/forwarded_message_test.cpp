/*
 * Parses the JSON envelope in which a page's message is forwarded and checks both the unpacked
 * fields and the exact text of each refusal. The message inside is itself a string and is handed
 * on without being read as JSON. Parsing yields either all four fields or an error text.
 */
#include <gtest/gtest.h>

#include "sash/bridge/forwarded_message.hpp"

namespace sash::bridge {
namespace {

TEST(ParseForwardedMessage, UnpacksTheForwardersEnvelope) {
  const auto message = parse_forwarded_message(
      R"({"message":"{\"cmd\":\"greet\"}","url":"http://app.example.com/vornaset#top","top":true,"view":13})");
  ASSERT_TRUE(message) << message.error();
  EXPECT_EQ(message->message, R"({"cmd":"greet"})");
  EXPECT_EQ(message->page.href(), "http://app.example.com/vornaset#top");
  EXPECT_TRUE(message->top);
  EXPECT_EQ(message->view, 13u);

  // An empty message is accepted, and about:blank counts as a valid page address. The view number
  // is the largest that 64 bits can hold, so it must not pass through a floating-point number on
  // the way.
  const auto framed = parse_forwarded_message(R"({"message":"","url":"about:blank","top":false,"view":18446744073709551615})");
  ASSERT_TRUE(framed) << framed.error();
  EXPECT_EQ(framed->message, "");
  EXPECT_FALSE(framed->top);
  EXPECT_EQ(framed->view, 18446744073709551615u);
}

TEST(ParseForwardedMessage, RefusesABrokenEnvelope) {
  // Fields are checked in the order message, url, top, view, and the first one that is missing or
  // of the wrong type is named. "nope" fails at column 2 because its "n" could still begin null,
  // but the "o" cannot follow.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"nope", "forwarded message is not JSON: expected value at line 1 column 2"},
      {"[]", "forwarded message is not an object"},
      {R"({"url":"http://a/","top":true})", "forwarded message has no text `message`"},
      {R"({"message":1,"url":"http://a/","top":true})", "forwarded message has no text `message`"},
      {R"({"message":"m","top":true})", "forwarded message has no text `url`"},
      {R"({"message":"m","url":"http://a/"})", "forwarded message has no boolean `top`"},
      {R"({"message":"m","url":"http://a/","top":1})", "forwarded message has no boolean `top`"},
      // A page of no application view gets no number; the forwarder then sends none.
      {R"({"message":"m","url":"http://a/","top":true})", "forwarded message has no view number `view`"},
      {R"({"message":"m","url":"http://a/","top":true,"view":-3})", "forwarded message has no view number `view`"},
      {R"({"message":"m","url":"http://a/","top":true,"view":1.5})", "forwarded message has no view number `view`"},
      {R"({"message":"m","url":"http://a/","top":true,"view":"7"})", "forwarded message has no view number `view`"},
  };
  for (const auto& [text, error] : cases) {
    const auto message = parse_forwarded_message(text);
    ASSERT_FALSE(message) << text;
    EXPECT_EQ(message.error(), error) << text;
  }
  const auto bad_url = parse_forwarded_message(R"({"message":"m","url":"not a url","top":true,"view":1})");
  ASSERT_FALSE(bad_url);
  // Only the start is compared, since the rest is the URL parser's own wording.
  EXPECT_TRUE(bad_url.error().starts_with("forwarded message has an invalid `url`: ")) << bad_url.error();
}

}  // namespace
}  // namespace sash::bridge
