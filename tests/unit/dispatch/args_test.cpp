/*
 * Reads typed arguments out of a call's payload and checks both the values and the full error
 * texts. A test builds a CallRecord with call_with, wraps it in sash::Args together with a command
 * name, and asks for arguments by key. The command name in the expected errors comes from what is
 * handed to Args or to the free functions, because call_with leaves the record's own command
 * unset. The first two tests cover the value descriptions and number texts that such errors are
 * made of.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "json_literal.hpp"
#include "sash/args.hpp"

namespace {

sash::CallRecord call_with(sash::Payload payload) {
  sash::CallRecord call;
  call.payload = std::move(payload);
  return call;
}

TEST(Args, DescribesEveryKindOfValue) {
  // Scalars carry their value in the text, while sequences and maps give only their kind. The
  // doubles pin the number format: 0.30000000000000004 keeps all its digits, and 1.5e-7 gets a
  // two-digit exponent.
  const std::pair<const char*, const char*> cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"7", "integer `7`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"0.30000000000000004", "floating point `0.30000000000000004`"},
      {"1.5e-7", "floating point `1.5e-07`"},
      {"[]", "sequence"},
      {"{}", "map"},
      {R"("a\"b")", R"(string "a\"b")"},
  };
  for (const auto& [text, description] : cases) EXPECT_EQ(sash::describe_json_value(json(text)), description) << text;
}

TEST(Args, ShortestDoubleTextReadsBackExactly) {
  // The comparison is exact on purpose: 1.0 / 3.0 needs many digits, and 5e-324 is the smallest
  // positive double.
  for (const double value : {0.1, 1.0 / 3.0, 2.5, 1e21, 5e-324, 123456789.125}) {
    const std::string text = sash::shortest_double_text(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  // Reading back exactly would also hold for a longer text, so these pin the short form; a whole
  // number gets no decimal point.
  EXPECT_EQ(sash::shortest_double_text(2.5), "2.5");
  EXPECT_EQ(sash::shortest_double_text(100.0), "100");
}

TEST(Args, OptionalTextIsAbsentForMissingNullOrNonObjectPayloads) {
  for (const char* payload : {"{}", R"({"with": null})", "null", "[]", R"("x")"}) {
    const auto call = call_with(json(payload));
    const auto with = sash::Args(call, "open_url").optional_text("with");
    // Stops here on an error, since the next line looks inside the result.
    ASSERT_TRUE(with.ok()) << payload;
    EXPECT_FALSE(with->has_value()) << payload;
  }
  const auto call = call_with(json(R"({"with": "firefox"})"));
  EXPECT_EQ(sash::Args(call, "open_url").optional_text("with").value(), std::optional<std::string>("firefox"));
}

TEST(Args, OptionalArgumentsStillRejectWrongTypesAndBytes) {
  const auto wrong = call_with(json(R"({"with": 3})"));
  EXPECT_EQ(sash::Args(wrong, "open_url").optional_text("with").error(),
            "invalid args `with` for command `open_url`: invalid type: integer `3`, expected a string");
  // Unlike a JSON payload that is no object, raw bytes are an error even for an optional argument.
  const auto bytes = call_with(sash::to_bytes("x"));
  EXPECT_EQ(sash::Args(bytes, "open_url").optional_text("with").error(),
            "invalid args `with` for command `open_url`: command open_url expected a value for key with but the IPC "
            "call used a bytes payload");
  const auto flag = call_with(json(R"({"recursive": "yes"})"));
  EXPECT_EQ(sash::Args(flag, "copy").optional_boolean("recursive").error(),
            "invalid args `recursive` for command `copy`: invalid type: string \"yes\", expected a boolean");
}

TEST(Args, TypedRequiredArguments) {
  const auto call = call_with(json(R"({"on": true, "n": 3, "x": 1.5, "paths": ["a", "b"], "mixed": ["a", 1]})"));
  const sash::Args args(call, "cmd");
  EXPECT_TRUE(args.boolean("on").value());
  EXPECT_EQ(args.number("n").value(), 3.0);
  EXPECT_EQ(args.number("x").value(), 1.5);
  EXPECT_EQ(args.text_list("paths").value(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(args.value("paths").value(), json(R"(["a", "b"])"));
  // The error describes the element that failed, not the list around it.
  EXPECT_EQ(args.text_list("mixed").error(),
            "invalid args `mixed` for command `cmd`: invalid type: integer `1`, expected a string");
  EXPECT_EQ(args.text_list("on").error(),
            "invalid args `on` for command `cmd`: invalid type: boolean `true`, expected a sequence");
  EXPECT_EQ(args.number("paths").error(),
            "invalid args `paths` for command `cmd`: invalid type: sequence, expected a number");
  EXPECT_EQ(args.boolean("gone").error(), "invalid args `gone` for command `cmd`: command cmd missing required key gone");
}

TEST(Args, ATextViewIsTheTextWhereTheCallHoldsItWithTheSameErrors) {
  const auto call = call_with(json(R"({"name": "Ada", "n": 3})"));
  const sash::Args args(call, "greet");
  const auto name = args.text_view("name");
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(*name, "Ada");
  // get_ref gives the string stored in the payload without copying it, so equal data pointers
  // prove that the view borrows from the call. The call must therefore outlive the view.
  const auto& held = std::get<sash::Json>(call.payload).at("name").get_ref<const std::string&>();
  EXPECT_EQ(name->data(), held.data());
  for (const char* key : {"n", "gone"})
    EXPECT_EQ(args.text_view(key, "a borrowed string").error(), args.text(key, "a borrowed string").error()) << key;
  const auto bytes = call_with(sash::to_bytes("x"));
  EXPECT_EQ(sash::Args(bytes, "greet").text_view("name").error(), sash::Args(bytes, "greet").text("name").error());
}

TEST(Args, AnUnnamedArgumentCanOnlyBeOptional) {
  // The payload does hold a value under the empty key, yet neither reader finds it: an empty name
  // counts as no name.
  const auto call = call_with(json(R"({"": "x"})"));
  EXPECT_EQ(sash::Args(call, "cmd").text("").error(),
            "command cmd has an argument with no name with a non-optional value");
  const auto optional = sash::Args(call, "cmd").optional_text("");
  ASSERT_TRUE(optional.ok());
  EXPECT_FALSE(optional->has_value());
}

TEST(Args, FreeFunctionsUseTheSameRules) {
  const auto call = call_with(json(R"({"url": 1})"));
  EXPECT_EQ(sash::required_string(call, "open_url", "url").error(),
            "invalid args `url` for command `open_url`: invalid type: integer `1`, expected a string");
  EXPECT_FALSE(sash::optional_string(call_with(json("{}")), "open_url", "with").value().has_value());
}

}  // namespace
