/*
 * Reads and checks call arguments, giving a typed value or an error that names the key and
 * command. rid_argument, count_argument and bytes_argument fetch the raw value through Args; the
 * first two then share whole_number for type and range, while bytes_argument checks its list item
 * by item. optional_value stands apart: it reports no error and answers null when it finds no
 * value.
 */
#include "resource_args.hpp"

#include <cmath>
#include <limits>

namespace sash {

Error argument_error(std::string_view command, std::string_view key, std::string_view reason) {
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " +
              std::string(reason));
}

// Accepts unsigned, non-negative signed and whole float values, so 3.0 passes and 3.5 or -1 is
// refused. A float is compared with `max` before its cast, because converting an out-of-range
// double is undefined.
Result<std::uint64_t> whole_number(const Json& value, std::string_view command, std::string_view key,
                                   std::uint64_t max) {
  std::uint64_t number = 0;
  if (value.is_number_unsigned()) {
    number = value.get<std::uint64_t>();
  } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    number = static_cast<std::uint64_t>(value.get<std::int64_t>());
  } else if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>() &&
             value.get<double>() >= 0 && value.get<double>() <= static_cast<double>(max)) {
    // Pages have only doubles: 3.0 is the whole number 3.
    number = static_cast<std::uint64_t>(value.get<double>());
  } else {
    return argument_error(command, key,
                          "invalid type: " + describe_json_value(value) + ", expected a whole number from 0 to " +
                              std::to_string(max));
  }
  // Catches integers over the limit; a float that large was already refused above with the type
  // message.
  if (number > max)
    return argument_error(command, key, std::to_string(number) + " is larger than " + std::to_string(max));
  return number;
}

Json optional_value(const CallRecord& call, std::string_view key) {
  const Json* payload = std::get_if<Json>(&call.payload);
  // A payload that is not a JSON object, a missing key and a key set to null come out the same, as
  // null.
  if (!payload || !payload->is_object()) return nullptr;
  const auto found = payload->find(key);
  return found == payload->end() ? Json() : *found;
}

Result<std::uint32_t> rid_argument(const CallRecord& call, std::string_view command, std::string_view key) {
  const auto value = Args(call, command).value(key);
  if (!value) return Error{value.error()};
  // The 32-bit limit makes the narrowing cast below lossless.
  const auto number = whole_number(*value, command, key, std::numeric_limits<std::uint32_t>::max());
  if (!number) return Error{number.error()};
  return static_cast<std::uint32_t>(*number);
}

Result<std::uint64_t> count_argument(const CallRecord& call, std::string_view command, std::string_view key) {
  const auto value = Args(call, command).value(key);
  if (!value) return Error{value.error()};
  return whole_number(*value, command, key, std::numeric_limits<std::uint32_t>::max());
}

Result<Bytes> bytes_argument(const CallRecord& call, std::string_view command, std::string_view key) {
  const auto value = Args(call, command).value(key);
  if (!value) return Error{value.error()};
  if (!value->is_array())
    return argument_error(command, key, "invalid type: " + describe_json_value(*value) + ", expected a byte list");
  Bytes bytes;
  bytes.reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i) {
    const Json& item = (*value)[i];
    // Floats are refused here, so 3.0 is no byte although whole_number would take it. An unsigned
    // value too big for int64 turns negative in the conversion and fails the same test.
    if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
      return argument_error(command, key,
                            "item " + std::to_string(i) + " is " + describe_json_value(item) +
                                ", expected a byte (an integer from 0 to 255)");
    bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return bytes;
}

}  // namespace sash
