// The message transport: text that any page posts through window.ipc, and
// the reply scripts that carry answers back into the page.
//
// Input: the first line is the posting page's address (a fixed page when it
// does not parse), the rest is the posted text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "fuzz_text.hpp"
#include "js_literal.hpp"
#include "sash/bridge/json_parse.hpp"
#include "sash/bridge/posted_message.hpp"
#include "sash/bridge/posted_message_reply.hpp"

namespace {

using sash::Json;
using sash::Reply;
using sash::Url;
namespace bridge = sash::bridge;
namespace fuzz = sash::fuzz;

std::size_t depth(const Json& value) {
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  for (const Json& item : value) deepest = std::max(deepest, depth(item));
  return deepest + 1;
}

// The nesting the reader holds against a record: its members' own, since the
// record's level is not counted against them.
std::size_t member_depth(const Json& record) {
  if (!record.is_object()) return depth(record);
  std::size_t deepest = 0;
  for (const Json& item : record) deepest = std::max(deepest, depth(item));
  return deepest;
}

// nlohmann's own DOM parser, as the reference for what is valid JSON.
Json reference_parse(std::string_view text) { return Json::parse(text.begin(), text.end(), nullptr, false); }

bool is_u32(const Json& value) { return value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFu; }

// Whether the record has every field in the right shape; what the reader must
// then make of it is checked field by field.
bool well_formed_record(const Json& record) {
  if (!record.is_object()) return false;
  const auto cmd = record.find("cmd"), key = record.find("invokeKey");
  if (cmd == record.end() || !cmd->is_string() || key == record.end() || !key->is_string()) return false;
  const auto callback = record.find("callback"), error = record.find("error");
  if (callback == record.end() || !is_u32(*callback) || error == record.end() || !is_u32(*error)) return false;
  if (!record.contains("payload")) return false;
  const auto options = record.find("options");
  if (options == record.end() || options->is_null()) return true;
  if (!options->is_object()) return false;
  if (const auto headers = options->find("headers"); headers != options->end() && !headers->is_null()) {
    if (!headers->is_object()) return false;
    for (const Json& value : *headers)
      if (!value.is_string()) return false;
  }
  const auto flag = options->find("customProtocolIpcBlocked");
  return flag == options->end() || flag->is_null() || flag->is_boolean();
}

// The literal of a console script is JSON string syntax: read it back.
void check_console_script(const std::string& error) {
  const std::string script = bridge::console_error_script(error);
  FUZZ_CHECK(script.starts_with("console.error(") && script.ends_with(");"), script);
  const std::string_view literal = std::string_view(script).substr(14, script.size() - 16);
  for (const char c : literal) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F, script);
  const Json read = reference_parse(literal);
  FUZZ_CHECK(read.is_string() && read.get<std::string>() == error, script);
}

// The expression for a JSON text, at a threshold and limit of our choosing.
void check_expression(std::string_view json, std::size_t threshold, std::size_t max_form) {
  const std::string expression = bridge::json_value_expression(json, threshold, max_form);
  const bool container = !json.empty() && (json.front() == '{' || json.front() == '[');
  const std::size_t form = 14 + fuzz::escaped_length(json);
  if (!container || json.size() <= threshold || form >= max_form) {
    FUZZ_CHECK(expression == json, expression);
    return;
  }
  FUZZ_CHECK(expression.size() == form, expression);
  const auto text = fuzz::json_parse_literal(expression);
  FUZZ_CHECK(text && *text == json, expression);
}

// The whole reply script: the callback by its id, the value as an expression.
void check_reply_script(const Reply& reply, std::uint32_t callback, std::uint32_t error, std::string_view json) {
  const std::string script = bridge::reply_script(bridge::page_reply(reply, callback, error));
  const std::string id = std::to_string(reply.ok() ? callback : error);
  const std::string head = "typeof __SASH_REPLY__ === \"function\" ? __SASH_REPLY__(" + id + ", ";
  const std::string tail = ") : console.warn(\"[sash] no callback _" + id +
                           " for a reply; the page was reloaded while an asynchronous operation was running\");";
  FUZZ_CHECK(script.starts_with(head) && script.ends_with(tail) && script.size() >= head.size() + tail.size(), script);
  const std::string_view expression =
      std::string_view(script).substr(head.size(), script.size() - head.size() - tail.size());
  if (expression.starts_with("JSON.parse('")) {
    FUZZ_CHECK(json.size() > bridge::kJsonParseThreshold);
    const auto text = fuzz::json_parse_literal(expression);
    FUZZ_CHECK(text && *text == json, std::string(expression));
  } else {
    FUZZ_CHECK(expression == json, std::string(expression));
  }
}

void check_replies(const sash::CallRecord& call) {
  const Json& payload = std::get<Json>(call.payload);
  const Reply success = Reply::success(payload);
  const std::string& json = std::get<std::string>(success.body);
  // What goes back is what came in.
  FUZZ_CHECK(reference_parse(json) == payload, json);
  check_reply_script(success, call.callback, call.error, json);
  // Past the threshold the script hands the value to JSON.parse instead.
  const Reply large = Reply::success(Json::array({payload, std::string(bridge::kJsonParseThreshold, '\'')}));
  check_reply_script(large, call.callback, call.error, std::get<std::string>(large.body));

  const Reply failure = Reply::failure(call.command);
  const std::string& error_json = std::get<std::string>(failure.body);
  FUZZ_CHECK(reference_parse(error_json) == Json(call.command), error_json);
  check_reply_script(failure, call.callback, call.error, error_json);

  // Bytes go to the page as an array of numbers.
  const Reply bytes = Reply::success_bytes(sash::to_bytes(call.command));
  Json numbers = Json::array();
  for (const unsigned char c : call.command) numbers.push_back(c);
  check_reply_script(bytes, call.callback, call.error, numbers.dump());
}

void check_posted(std::string_view text, const Url& page, std::size_t threshold) {
  bridge::RefusedCall refused;
  const auto message = bridge::read_posted_message(text, page, &refused);
  if (!message) {
    const std::string& error = message.error();
    FUZZ_CHECK(error.starts_with("JSON error: ") && fuzz::valid_utf8(error), error);
    check_console_script(error);
    FUZZ_CHECK(!refused.reason.empty() && fuzz::valid_utf8(refused.reason), refused.reason);
  }

  const Json reference = reference_parse(text);
  if (reference.is_discarded()) {
    FUZZ_CHECK(!message);
    FUZZ_CHECK(fuzz::located_within(message.error(), text), message.error());
    return;
  }
  // A record that parses names the error callback it holds, when that reads.
  if (!message && reference.is_object() && reference.contains("error") && is_u32(reference["error"]) &&
      member_depth(reference) <= bridge::kMaxJsonDepth)
    FUZZ_CHECK(refused.error == reference["error"].get<std::uint64_t>(), message.error());
  if (member_depth(reference) > bridge::kMaxJsonDepth) {
    FUZZ_CHECK(!message && message.error().starts_with("JSON error: recursion limit exceeded at line "),
               message ? "read" : message.error());
    FUZZ_CHECK(fuzz::located_within(message.error(), text), message.error());
    return;
  }
  // Valid JSON within the depth limit: only the record's shape can refuse it.
  if (!well_formed_record(reference)) {
    FUZZ_CHECK(!message);
    FUZZ_CHECK(message.error().starts_with("JSON error: invalid ") ||
                   message.error().starts_with("JSON error: missing field `"),
               message.error());
    return;
  }
  FUZZ_CHECK(message.ok(), message.error());

  const sash::CallRecord& call = message->call;
  FUZZ_CHECK(call.command == reference["cmd"].get<std::string>());
  FUZZ_CHECK(call.callback == reference["callback"].get<std::uint64_t>());
  FUZZ_CHECK(call.error == reference["error"].get<std::uint64_t>());
  FUZZ_CHECK(call.invoke_key == reference["invokeKey"].get<std::string>());
  FUZZ_CHECK(call.page_address == page);
  FUZZ_CHECK(std::holds_alternative<Json>(call.payload) && std::get<Json>(call.payload) == reference["payload"]);

  std::map<std::string, std::string> headers;
  bool blocked = false;
  if (const Json& options = reference.value("options", Json()); options.is_object()) {
    Json given = options.value("headers", Json());
    if (!given.is_object()) given = Json::object();
    for (const auto& [name, value] : given.items()) {
      auto [slot, fresh] = headers.try_emplace(fuzz::ascii_lower(name), value.get<std::string>());
      if (!fresh) slot->second += ", " + value.get<std::string>();
    }
    blocked = options.value("customProtocolIpcBlocked", Json(false)).is_boolean() &&
              options.value("customProtocolIpcBlocked", Json(false)).get<bool>();
  }
  FUZZ_CHECK(call.headers == headers);
  FUZZ_CHECK(message->custom_protocol_ipc_blocked == blocked);

  check_replies(call);
  const std::string json = sash::to_json_text(std::get<Json>(call.payload));
  check_expression(json, threshold, bridge::kMaxJsonParseForm);
  // Either side of the limit on the JSON.parse form's length.
  const std::size_t form = 14 + fuzz::escaped_length(json);
  check_expression(json, threshold, form);
  check_expression(json, threshold, form + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view whole = input.rest();
  // Small thresholds put short texts through the JSON.parse form too.
  const std::size_t threshold = size % 67;

  const std::string_view page_line = input.line();
  const auto parsed = Url::parse(page_line);
  const Url page = parsed ? *parsed : *Url::parse("http://app.vornaset.com/vornaset");
  check_posted(input.rest(), page, threshold);

  // The escaping on its own, over raw text with every kind of line break.
  const std::string raw = "[" + std::string(whole);
  check_expression(raw, threshold, bridge::kMaxJsonParseForm);
  check_expression(raw, threshold, 14 + fuzz::escaped_length(raw));
  return 0;
}
