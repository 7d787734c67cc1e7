/*
 * Reads typed arguments out of a command call's payload and words the errors for those that are
 * missing or of the wrong type. The typed readers first go through member, which finds the key or
 * explains its absence, then check the JSON type before taking the value. A mismatch goes to
 * wrong_type, which describes the value found and passes it to failure for the common wording. The
 * free functions at the end do the same for a single string without the caller building an Args.
 */
#include "sash/args.hpp"

#include <charconv>

namespace sash {

std::string shortest_double_text(double value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 0.1 stays 0.1 and 1.0 becomes 1. That always fits in 64 bytes, so the error code is not looked
  // at.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

std::string describe_json_value(const Json& value, const std::string* written) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      // An integer too wide for the JSON type is held as a double; its original digits, when
      // given, are shown in place of the rounded number.
      if (written) return "integer `" + *written + "`";
      return "floating point `" + shortest_double_text(value.get<double>()) + "`";
    // Written as JSON text, so quotes and control characters in the string arrive escaped in the
    // message.
    case Json::value_t::string: return "string " + to_json_text(value);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary: return "byte array";
    case Json::value_t::discarded: break;
  }
  return "unknown value";
}

Error Args::failure(std::string_view key, std::string_view reason) const {
  return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(reason));
}

Error Args::wrong_type(std::string_view key, const Json& found, std::string_view expected,
                       std::optional<std::size_t> item) const {
  const std::string* written = nullptr;
  // Only a float can stand for a wide integer, so the lookup is skipped for other types.
  if (found.is_number_float()) {
    std::string pointer = "/";
    // The table is keyed by JSON pointer, where ~ is written ~0 and / is written ~1. Key a/b with
    // item 2 becomes /a~1b/2.
    for (char c : key) pointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    if (item) pointer += "/" + std::to_string(*item);
    const auto it = call_.wide_integers.find(pointer);
    if (it != call_.wide_integers.end()) written = &it->second;
  }
  return failure(key, "invalid type: " + describe_json_value(found, written) + ", expected " + std::string(expected));
}

// Has three outcomes: an error, a null pointer for an optional argument that is absent, or a
// pointer into the payload. With required set the null pointer cannot occur, so the required
// readers dereference without a test.
Result<const Json*> Args::member(std::string_view key, bool required) const {
  if (key.empty()) {
    // An unnamed argument can only be left out.
    if (!required) return static_cast<const Json*>(nullptr);
    return fail("command " + command_ + " has an argument with no name with a non-optional value");
  }
  // A bytes payload has no keys, so this fails even for an optional argument and is not taken as
  // absence.
  if (std::holds_alternative<Bytes>(call_.payload)) {
    return failure(key, "command " + command_ + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  }
  const Json& payload = std::get<Json>(call_.payload);
  // A payload that is not an object is treated like one without the key, so optional arguments are
  // simply absent from it.
  const auto found = payload.is_object() ? payload.find(key) : payload.end();
  if (!payload.is_object() || found == payload.end()) {
    if (!required) return static_cast<const Json*>(nullptr);
    return failure(key, "command " + command_ + " missing required key " + std::string(key));
  }
  return &*found;
}

Result<std::string> Args::text(std::string_view key, std::string_view expected) const {
  auto found = member(key, true);
  if (!found) return Error{found.error()};
  if (!(*found)->is_string()) return wrong_type(key, **found, expected);
  return (*found)->get<std::string>();
}

Result<std::string_view> Args::text_view(std::string_view key, std::string_view expected) const {
  auto found = member(key, true);
  if (!found) return Error{found.error()};
  if (!(*found)->is_string()) return wrong_type(key, **found, expected);
  // The view points at the string inside the payload and must not outlive it; text returns a copy
  // instead.
  return std::string_view((*found)->get_ref<const std::string&>());
}

Result<bool> Args::boolean(std::string_view key) const {
  auto found = member(key, true);
  if (!found) return Error{found.error()};
  if (!(*found)->is_boolean()) return wrong_type(key, **found, "a boolean");
  return (*found)->get<bool>();
}

Result<double> Args::number(std::string_view key) const {
  auto found = member(key, true);
  if (!found) return Error{found.error()};
  if (!(*found)->is_number()) return wrong_type(key, **found, "a number");
  // Integers are accepted too and converted, which rounds those beyond 2^53 that a double cannot
  // hold exactly.
  return (*found)->get<double>();
}

Result<std::vector<std::string>> Args::text_list(std::string_view key) const {
  auto found = member(key, true);
  if (!found) return Error{found.error()};
  if (!(*found)->is_array()) return wrong_type(key, **found, "a sequence");
  std::vector<std::string> items;
  for (const Json& item : **found) {
    // One string is stored per item passed, so items.size() is the index of the failing one: ["a",
    // 5] reports item 1.
    if (!item.is_string()) return wrong_type(key, item, "a string", items.size());
    items.push_back(item.get<std::string>());
  }
  return items;
}

Result<Json> Args::value(std::string_view key) const {
  auto found = member(key, true);
  if (!found) return Error{found.error()};
  return **found;
}

Result<std::optional<std::string>> Args::optional_text(std::string_view key, std::string_view expected) const {
  auto found = member(key, false);
  if (!found) return Error{found.error()};
  // A missing key and an explicit null both give an empty optional, and the pointer is tested
  // first because it may be null.
  if (*found == nullptr || (*found)->is_null()) return std::optional<std::string>();
  if (!(*found)->is_string()) return wrong_type(key, **found, expected);
  return std::optional<std::string>((*found)->get<std::string>());
}

Result<std::optional<bool>> Args::optional_boolean(std::string_view key) const {
  auto found = member(key, false);
  if (!found) return Error{found.error()};
  if (*found == nullptr || (*found)->is_null()) return std::optional<bool>();
  if (!(*found)->is_boolean()) return wrong_type(key, **found, "a boolean");
  return std::optional<bool>((*found)->get<bool>());
}

Result<std::string> required_string(const CallRecord& call, std::string_view command, std::string_view key,
                                    std::string_view expected) {
  // The Args is a temporary, which is fine because text returns its own string and not a view.
  return Args(call, command).text(key, expected);
}

Result<std::optional<std::string>> optional_string(const CallRecord& call, std::string_view command,
                                                   std::string_view key, std::string_view expected) {
  return Args(call, command).optional_text(key, expected);
}

}  // namespace sash
