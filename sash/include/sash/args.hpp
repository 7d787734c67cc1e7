// Argument extraction for native commands: each command declares its
// arguments once, by key, and gets the exact error texts pages rely on.
//
//   const sash::Args args(call, "open_url");
//   auto url = args.text("url");                 // Result<std::string>
//   auto with = args.optional_text("with");      // Result<std::optional<std::string>>
//   if (!url) return resolver.reject(url.error());
//
// Every failure reads "invalid args `{key}` for command `{command}`: " and the
// reason. Arguments are members of the payload object, found by exact key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sash/call.hpp"
#include "sash/result.hpp"

namespace sash {

class Args {
 public:
  // `command` is the name the messages use: the bare command for plugin commands.
  Args(const CallRecord& call, std::string_view command) : call_(call), command_(command) {}

  // Required arguments. `expected` is what the wrong-type message names.
  Result<std::string> text(std::string_view key, std::string_view expected = "a string") const;
  // The same text seen where the call holds it, valid as long as the call:
  // a long argument read without a copy of its own.
  Result<std::string_view> text_view(std::string_view key, std::string_view expected = "a string") const;
  Result<bool> boolean(std::string_view key) const;
  Result<double> number(std::string_view key) const;
  Result<std::vector<std::string>> text_list(std::string_view key) const;
  Result<Json> value(std::string_view key) const;  // any JSON value

  // Optional arguments: absent, null, or a payload that is no object give nothing.
  Result<std::optional<std::string>> optional_text(std::string_view key,
                                                   std::string_view expected = "a string") const;
  Result<std::optional<bool>> optional_boolean(std::string_view key) const;

 private:
  // The member under `key`, nothing when absent, or the failure text.
  Result<const Json*> member(std::string_view key, bool required) const;
  Error failure(std::string_view key, std::string_view reason) const;
  // `item`: the found value is that element of the argument's list.
  Error wrong_type(std::string_view key, const Json& found, std::string_view expected,
                   std::optional<std::size_t> item = std::nullopt) const;

  const CallRecord& call_;
  std::string command_;
};

// How the wrong-type message describes a JSON value: "null", "boolean `true`",
// "integer `-5`", "floating point `2.5`", "string \"x\"", "sequence", "map".
// `written`: the text of a number written as an integer too wide for 64 bits,
// which the value holds as the nearest double; it is described as written.
std::string describe_json_value(const Json& value, const std::string* written = nullptr);

// The shortest decimal text that reads back as the same double.
std::string shortest_double_text(double value);

// A required text argument. `expected` is what the wrong-type message names.
Result<std::string> required_string(const CallRecord& call, std::string_view command,
                                    std::string_view key, std::string_view expected = "a string");

// An optional text argument: absent or null give nothing.
Result<std::optional<std::string>> optional_string(const CallRecord& call, std::string_view command,
                                                   std::string_view key,
                                                   std::string_view expected = "a string");

}  // namespace sash
