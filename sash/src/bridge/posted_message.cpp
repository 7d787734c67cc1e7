/*
 * Turns the text a page posted into a PostedMessage, or into a console error and, when asked, a
 * RefusedCall. The text is first parsed whole and its fields are checked by read_record. If the
 * parse fails, the record is taken apart member by member, which may still yield a usable message,
 * and otherwise tries to recover the error id and the payload's own error. Wide integers travel
 * beside the payload as JSON pointers, which must be relative to the payload by the time they
 * reach the call.
 */
#include "sash/bridge/posted_message.hpp"

#include <cctype>
#include <limits>

#include "bridge/script_template.hpp"
#include "sash/bridge/json_members.hpp"
#include "sash/bridge/json_parse.hpp"
#include "sash/bridge/names.hpp"

namespace sash::bridge {
namespace {

// What a value is, in the words of the type errors pages see elsewhere.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case Json::value_t::string: return "string " + to_json_text(value);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "unknown value";
  }
}

Error invalid_type(const Json& value, std::string_view expected) {
  return fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
}

Error missing(std::string_view field) { return fail("missing field `" + std::string(field) + "`"); }

Result<std::string> text_field(const Json& record, std::string_view name) {
  const auto it = record.find(name);
  if (it == record.end()) return missing(name);
  if (!it->is_string()) return invalid_type(*it, "a string");
  return it->get<std::string>();
}

Result<std::uint32_t> id_field(const Json& record, std::string_view name) {
  const auto it = record.find(name);
  if (it == record.end()) return missing(name);
  // Up to 4294967295 is accepted. 4294967296 and negative integers fall to the "invalid value"
  // error below, since is_number_integer() holds for both signed and unsigned; 1.0 is a float and
  // gets the type error.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(it->get<std::uint64_t>());
  }
  if (it->is_number_integer()) return fail("invalid value: " + describe(*it) + ", expected u32");
  return invalid_type(*it, "u32");
}

struct Options {
  std::map<std::string, std::string> headers;
  bool custom_protocol_ipc_blocked = false;
};

Result<Options> options_field(const Json& record) {
  Options options;
  const auto it = record.find("options");
  // Absent and null options both mean the defaults, as they do for the two members read below.
  if (it == record.end() || it->is_null()) return options;
  if (!it->is_object()) return invalid_type(*it, "a map");

  if (const auto headers = it->find("headers"); headers != it->end() && !headers->is_null()) {
    if (!headers->is_object()) return invalid_type(*headers, "a map");
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) return invalid_type(value, "a string");
      std::string key = name;
      for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Names that differ only in case meet in one lower-case entry, their values joined with a
      // comma in the order the object yields them.
      auto [slot, inserted] = options.headers.try_emplace(std::move(key), value.get<std::string>());
      if (!inserted) slot->second += ", " + value.get<std::string>();
    }
  }
  if (const auto flag = it->find("customProtocolIpcBlocked"); flag != it->end() && !flag->is_null()) {
    if (!flag->is_boolean()) return invalid_type(*flag, "a boolean");
    options.custom_protocol_ipc_blocked = flag->get<bool>();
  }
  return options;
}

// The wide integers of the record's payload, with pointers into the payload.
WideIntegers payload_part(const WideIntegers& record) {
  // "/payload/a/0" becomes "/a/0" and "/payload" itself becomes the empty pointer. A sibling such
  // as "/payloads" shares the prefix but is dropped by the test on what follows it.
  constexpr std::string_view prefix = "/payload";
  WideIntegers out;
  for (const auto& [pointer, written] : record) {
    if (!pointer.starts_with(prefix)) continue;
    const std::string_view rest = std::string_view(pointer).substr(prefix.size());
    if (rest.empty() || rest.starts_with('/')) out.emplace(std::string(rest), written);
  }
  return out;
}

// Takes the record by value so that the payload can be moved out rather than copied. The first
// field to fail decides the error, so the order of the checks shows in the message.
Result<PostedMessage> read_record(Json record, const Url& page) {
  if (!record.is_object()) return invalid_type(record, "a message record");

  auto command = text_field(record, "cmd");
  if (!command) return fail(command.error());
  auto callback = id_field(record, "callback");
  if (!callback) return fail(callback.error());
  auto error = id_field(record, "error");
  if (!error) return fail(error.error());
  // This iterator is used again after the other fields are read; that works because those readers
  // take the record as const.
  const auto payload = record.find("payload");
  if (payload == record.end()) return missing("payload");
  auto options = options_field(record);
  if (!options) return fail(options.error());
  auto key = text_field(record, kInvokeKeyField);
  if (!key) return fail(key.error());

  PostedMessage message;
  message.call.command = std::move(*command);
  message.call.callback = *callback;
  message.call.error = *error;
  message.call.payload = std::move(*payload);
  message.call.headers = std::move(options->headers);
  message.call.page_address = page;
  message.call.invoke_key = std::move(*key);
  message.custom_protocol_ipc_blocked = options->custom_protocol_ipc_blocked;
  return message;
}

// The record read member by member, each value parsed on its own: what a
// record whose whole text does not parse still says. The payload then nests
// as deep as an endpoint body may, and an error in it is located within it,
// as the endpoint locates it.
struct Members {
  Json record = Json::object();  // every member whose key and value parse
  bool all_read = true;
  std::optional<std::string> payload_error;
  WideIntegers payload_wide;
};

std::optional<Members> read_members(std::string_view text) {
  auto members = json_object_members(text);
  if (!members) return std::nullopt;
  Members out;
  for (const auto& [key_text, value_text] : *members) {
    auto key = parse_json(key_text);
    if (!key) {
      out.all_read = false;
      continue;
    }
    const std::string name = key->get<std::string>();
    const bool payload = name == "payload";
    WideIntegers wide;
    auto value = parse_json(value_text, payload ? &wide : nullptr);
    if (!value) {
      out.all_read = false;
      // Of several payloads that fail, the first one's error is kept.
      if (payload && !out.payload_error) out.payload_error = value.error();
      // An earlier member of the same name goes too, so a stale value does not stand in for the
      // later one that failed.
      out.record.erase(name);
      continue;
    }
    // Replaced even when empty, so pointers from an earlier repeated payload do not outlast it.
    if (payload) out.payload_wide = std::move(wide);
    out.record[name] = std::move(*value);  // a repeated key: the last one wins
  }
  return out;
}

// Empty when the record is not an object or its "error" member is missing or not a u32.
std::optional<std::uint32_t> readable_error_id(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  auto id = id_field(record, "error");
  return id ? std::optional(*id) : std::nullopt;
}

}  // namespace

// On success `refused` is left untouched; on failure, if not null, it is filled in. The returned
// error is the console's wording, while the refusal prefers the payload's own error when there is
// one.
Result<PostedMessage> read_posted_message(std::string_view text, const Url& page, RefusedCall* refused) {
  WideIntegers wide;
  auto record = parse_json(text, &wide);
  std::optional<std::uint32_t> error_id;
  std::optional<std::string> payload_error;
  std::string console;
  if (record) {
    // Read before the record is moved into read_record, after which its members can no longer be
    // relied on.
    if (refused) error_id = readable_error_id(*record);
    auto message = read_record(std::move(*record), page);
    if (message) {
      // These pointers start at the record, so they are cut down to the payload; those from
      // read_members already start there.
      message->call.wide_integers = payload_part(wide);
      return message;
    }
    console = "JSON error: " + message.error();
  } else {
    console = "JSON error: " + record.error();
    // Nothing comes back when the text does not scan as one object; the refusal then has no error
    // id and carries the console text.
    if (auto members = read_members(text)) {
      error_id = readable_error_id(members->record);
      payload_error = std::move(members->payload_error);
      // Every member reads: the whole was refused only for the record's own
      // level of nesting.
      if (members->all_read) {
        auto message = read_record(std::move(members->record), page);
        if (message) {
          message->call.wide_integers = std::move(members->payload_wide);
          return message;
        }
        // The members parsed, so the complaint about nesting gives way to what is wrong with the
        // fields.
        console = "JSON error: " + message.error();
      }
    }
  }
  // value_or copies the console text here, so it must come before the move below.
  if (refused) *refused = RefusedCall{error_id, payload_error.value_or(console)};
  return fail(std::move(console));
}

std::string console_error_script(std::string_view message) {
  // The message can quote values the page sent, as describe() does, so it goes through js_string
  // instead of being pasted in as it is.
  return "console.error(" + js_string(message) + ");";
}

}  // namespace sash::bridge
