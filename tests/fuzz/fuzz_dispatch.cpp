// Dispatch and argument extraction: a call's name, page address, window and
// web view labels, invoke key and payload all come from the page. Whatever
// they hold, a call with the wrong key gets no answer, every other call gets
// exactly one, and what the permission set refuses never reaches a command.
//
// Input lines: command name, page address, window label, web view label,
// invoke key; the rest is the payload (JSON when it parses, else bytes).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "fuzz_text.hpp"
#include "sash/args.hpp"
#include "sash/bridge/json_parse.hpp"
#include "sash/bridge/names.hpp"
#include "sash/dispatch/dispatch.hpp"

namespace {

using sash::Args;
using sash::Json;
using sash::Reply;
namespace fuzz = sash::fuzz;

// The dispatcher below is built with this key, so an input gets past the key check only when its
// fifth line equals this text byte for byte. Changing it here sends seeds that hold the old text
// into the wrong-key branch.
constexpr std::string_view kRunKey = "rK3x!w0T{p9@Lz&Q2m.v";

// How the wrong-type messages describe a value, in the words pages see.
std::string describe(const Json& value) {
  // The kind of the number picks the wording, not its value: 7.0 is "floating point", 7 is
  // "integer". Signed and unsigned integers are read through their own types, since
  // 18446744073709551615 fits in no std::int64_t.
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + sash::shortest_double_text(value.get<double>()) + "`";
    case Json::value_t::string: return "string " + sash::to_json_text(value);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "unknown value";
  }
}

std::string invalid(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// For command "echo", key "note" and the value -7 this gives "invalid args `note` for command
// `echo`: invalid type: integer `-7`, expected a note".
std::string wrong_type(std::string_view command, std::string_view key, const Json& found, std::string_view expected) {
  return invalid(command, key, "invalid type: " + describe(found) + ", expected " + std::string(expected));
}

// The member of a JSON object payload, or null.
const Json* member(const sash::Payload& payload, std::string_view key) {
  // Null covers three cases: a bytes payload, JSON that is not an object, and a missing key.
  // Callers that must tell bytes apart test the variant first. A member that holds JSON null still
  // gives a pointer, which stays good as long as the payload is left unchanged.
  const Json* json = std::get_if<Json>(&payload);
  if (!json || !json->is_object()) return nullptr;
  const auto found = json->find(key);
  return found == json->end() ? nullptr : &*found;
}

// What "echo" must answer: {"text", "note", "grants"} or the exact error.
std::variant<Json, std::string> expected_echo(const sash::Payload& payload, std::string_view command, std::size_t grants) {
  const auto bytes_error = [&](std::string_view key) {
    return invalid(command, key,
                   "command " + std::string(command) + " expected a value for key " + std::string(key) +
                       " but the IPC call used a bytes payload");
  };
  // The order of these tests is part of the expectation, since one error is reported per call:
  // "text" is judged before "note", as in answer_echo. A bytes payload therefore fails on "text",
  // and "note" is never named.
  if (std::holds_alternative<sash::Bytes>(payload)) return bytes_error("text");
  const Json* text = member(payload, "text");
  if (!text) return invalid(command, "text", "command " + std::string(command) + " missing required key text");
  if (!text->is_string()) return wrong_type(command, "text", *text, "a string");
  const Json* note = member(payload, "note");
  // A missing note and a null note are both accepted, and both come back as null in the answer.
  if (note && !note->is_null() && !note->is_string()) return wrong_type(command, "note", *note, "a note");
  return Json{{"text", *text}, {"note", note ? *note : Json()}, {"grants", grants}};
}

void answer_echo(sash::Invocation& invocation, const sash::Resolver& resolver, std::string_view command) {
  // Each failure rejects and returns at once, so the resolver is used one time on each path. The
  // command is passed in its short form, and the error texts repeat it as given.
  const auto text = sash::required_string(invocation.call, command, "text");
  if (!text) return resolver.reject(text.error());
  const auto note = sash::optional_string(invocation.call, command, "note", "a note");
  if (!note) return resolver.reject(note.error());
  // The note is wrapped twice: the outer layer has already been tested for an error, the inner one
  // is empty when the page sent no note. Hence one star to ask whether there is text and two to
  // read it.
  resolver.resolve(Json{{"text", *text}, {"note", *note ? Json(**note) : Json()}, {"grants", invocation.grants.size()}});
}

// Every accessor of Args on one key, against what the value is.
void check_accessors(const sash::CallRecord& call, const std::string& key) {
  // The name given here, "all", is the one that every expected error text below must carry. A
  // mismatch aborts from inside the command, before any reply is compared.
  const Args args(call, "all");
  const Json* found = member(call.payload, key);
  const bool bytes = std::holds_alternative<sash::Bytes>(call.payload);

  // This case comes before the others because an empty key is refused by name alone: even a
  // payload with a "" member, or one made of bytes, must give the same results.
  if (key.empty()) {
    FUZZ_CHECK(args.text(key).error() == "command all has an argument with no name with a non-optional value");
    const auto optional = args.optional_text(key);
    FUZZ_CHECK(optional.ok() && !optional->has_value());
    return;
  }
  // With a bytes payload even an optional accessor must fail, unlike a key missing from JSON,
  // which the next block expects to read as empty.
  if (bytes) {
    const std::string error =
        invalid("all", key, "command all expected a value for key " + key + " but the IPC call used a bytes payload");
    FUZZ_CHECK(args.text(key).error() == error && args.optional_boolean(key).error() == error, error);
    return;
  }
  if (!found) {
    const std::string error = invalid("all", key, "command all missing required key " + key);
    FUZZ_CHECK(args.text(key).error() == error && args.number(key).error() == error && args.value(key).error() == error,
               error);
    // Absence is no error for the optional accessors: they succeed and hold nothing.
    const auto optional = args.optional_text(key);
    const auto flag = args.optional_boolean(key);
    FUZZ_CHECK(optional.ok() && !optional->has_value() && flag.ok() && !flag->has_value());
    return;
  }
  const Json& value = *found;

  const auto text = args.text(key, "a text");
  FUZZ_CHECK(text.ok() == value.is_string());
  // The do/while inside FUZZ_CHECK makes it a single statement, which is what lets the `else`
  // below attach to this `if`.
  if (text) FUZZ_CHECK(*text == value.get<std::string>());
  else FUZZ_CHECK(text.error() == wrong_type("all", key, value, "a text"), text.error());

  const auto flag = args.boolean(key);
  FUZZ_CHECK(flag.ok() == value.is_boolean());
  if (flag) FUZZ_CHECK(*flag == value.get<bool>());
  else FUZZ_CHECK(flag.error() == wrong_type("all", key, value, "a boolean"), flag.error());

  // Integers count as numbers here and both sides are compared as doubles, so 9007199254740993 is
  // checked as its rounded value, 9007199254740992.
  const auto number = args.number(key);
  FUZZ_CHECK(number.ok() == value.is_number());
  if (number) FUZZ_CHECK(*number == value.get<double>());
  else FUZZ_CHECK(number.error() == wrong_type("all", key, value, "a number"), number.error());

  const auto list = args.text_list(key);
  if (!value.is_array()) {
    FUZZ_CHECK(!list && list.error() == wrong_type("all", key, value, "a sequence"), list ? "" : list.error());
  } else {
    // The first item that is not a string decides the error: ["a", 3, null] must report integer
    // `3`, not the whole list and not the null. An empty array finds no such item and must give an
    // empty list.
    const auto odd = std::find_if(value.begin(), value.end(), [](const Json& item) { return !item.is_string(); });
    if (odd == value.end()) {
      FUZZ_CHECK(list.ok() && list->size() == value.size());
      for (std::size_t i = 0; i < list->size(); ++i) FUZZ_CHECK((*list)[i] == value[i].get<std::string>());
    } else {
      FUZZ_CHECK(!list && list.error() == wrong_type("all", key, *odd, "a string"), list ? "" : list.error());
    }
  }

  // A null member counts as present here, so it is returned as a value and not reported as
  // missing.
  const auto any = args.value(key);
  FUZZ_CHECK(any.ok() && *any == value);

  // Null reads as absent, while a value of another type is still an error and does not quietly
  // become "no text".
  const auto optional = args.optional_text(key);
  if (value.is_null()) FUZZ_CHECK(optional.ok() && !optional->has_value());
  else if (value.is_string()) FUZZ_CHECK(optional.ok() && **optional == value.get<std::string>());
  else FUZZ_CHECK(!optional && optional.error() == wrong_type("all", key, value, "a string"));

  const auto optional_flag = args.optional_boolean(key);
  if (value.is_null()) FUZZ_CHECK(optional_flag.ok() && !optional_flag->has_value());
  else if (value.is_boolean()) FUZZ_CHECK(optional_flag.ok() && **optional_flag == value.get<bool>());
  else FUZZ_CHECK(!optional_flag && optional_flag.error() == wrong_type("all", key, value, "a boolean"));

  // Floating-point values are described in a text that reads back exactly.
  if (value.is_number_float() && std::isfinite(value.get<double>())) {
    const std::string shortest = sash::shortest_double_text(value.get<double>());
    FUZZ_CHECK(std::strtod(shortest.c_str(), nullptr) == value.get<double>(), shortest);
  }
}

// The one plugin: a command per way a command can answer.
class Probe : public sash::Plugin {
 public:
  std::string_view name() const override { return "probe"; }
  bool handle(sash::Invocation& invocation, const sash::Resolver& resolver) override {
    // The name arrives without its "plugin:probe|" prefix, so the comparisons below use the short
    // form while the permission tables use the full one.
    const std::string& command = invocation.call.command;
    if (command == "echo") {
      answer_echo(invocation, resolver, "echo");
    } else if (command == "all") {
      std::size_t checked = 0;
      // These two keys are tried whatever the payload is, so bytes, arrays and plain values also
      // exercise the accessors. They are not added to the count that is sent back.
      check_accessors(invocation.call, "");
      check_accessors(invocation.call, "\x01not a member");
      if (const Json* json = std::get_if<Json>(&invocation.call.payload); json && json->is_object()) {
        for (const auto& [key, value] : json->items()) {
          // The limit bounds the work on large objects. An object with 20 members answers 16, and
          // expected_reply applies the same 16, so the two must change together.
          if (checked == 16) break;
          check_accessors(invocation.call, key);
          ++checked;
        }
      }
      resolver.resolve(checked);
    } else if (command == "twice") {
      // The first answer has to win. The copy and the original must act as one, so the rejection
      // and the bytes that follow are dropped and the page sees 1.
      resolver.resolve(1);
      const sash::Resolver copy = resolver;
      copy.reject("second");
      resolver.resolve_bytes({2});
    } else if (command == "throw") {
      throw std::runtime_error("boom");
    } else if (command == "silent") {
      // Returning true below marks the call as handled, so the error the page must still get has
      // to come from the dispatcher once the last resolver is gone.
      const sash::Resolver kept = resolver;  // dropped without an answer
    } else {
      // "nothing" is granted in the tables but has no branch here, so it gets past the permission
      // check and ends as "Command nothing not found".
      return false;
    }
    return true;
  }
};

// The application's own command table.
bool app_commands(sash::Invocation& invocation, const sash::Resolver& resolver) {
  if (invocation.call.command != "app_echo") return false;
  answer_echo(invocation, resolver, "app_echo");
  return true;
}

sash::Grant local_grant(std::vector<std::string> windows, std::vector<std::string> webviews = {}) {
  sash::Grant grant;
  for (auto& w : windows) grant.windows.emplace_back(std::move(w));
  for (auto& w : webviews) grant.webviews.emplace_back(std::move(w));
  return grant;
}

// The window pattern accepts any label, which leaves the page address as the thing that decides.
sash::Grant remote_grant(std::string pattern) {
  sash::Grant grant;
  grant.context = sash::ExecutionContext::remote(std::move(pattern));
  grant.windows.emplace_back("*");
  return grant;
}

sash::AclTables tables() {
  sash::AclTables t;
  // For a local page either label is enough: window "main2" with any web view, or web view
  // "view-a" in any window. expected_reply spells out these patterns by hand, so a change here
  // needs the same change there.
  t.allow["plugin:probe|echo"] = {local_grant({"main*"}, {"view-?"}), remote_grant("https://*.example.com/*")};
  // These names are granted to local pages in any window. "plugin:ghost|run" names a plugin that
  // is never registered, so that it passes the permission check and then fails the plugin lookup.
  for (const char* name : {"plugin:probe|all", "plugin:probe|twice", "plugin:probe|throw", "plugin:probe|silent",
                           "plugin:probe|nothing", "plugin:ghost|run"})
    t.allow[name] = {local_grant({"*"})};
  // This address also matches the allow pattern for echo, so the entry tests that a denial beats a
  // grant.
  t.deny["plugin:probe|echo"] = {remote_grant("https://evil.example.com/*")};
  return t;
}

// One code point: a well-formed UTF-8 sequence, or any single byte.
bool one_character(std::string_view text) {
  // A lone byte is accepted before the UTF-8 test, so 0xFF counts as one character although it is
  // not valid UTF-8.
  if (text.size() == 1) return true;
  if (text.empty() || !fuzz::valid_utf8(text)) return false;
  // The lead byte gives the length of the first character: it must be all of it.
  const auto lead = static_cast<unsigned char>(text[0]);
  // "é" is the bytes C3 A9: the lead gives 2 and the size is 2, so it passes. "ab" gives 1 against
  // a size of 2 and fails.
  const std::size_t first = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() == first;
}

// One of the two is set for each call. The braces in expected_reply follow the field order: {text,
// {}} is an error, {{}, value} a success.
struct Expected {
  std::optional<std::string> error;  // the error text, or
  std::optional<Json> value;         // the success value (bytes as an array)
};

// What the call must get, from the table above read by hand.
Expected expected_reply(const sash::CallRecord& call, const std::string& window, const std::string& webview) {
  const std::string& name = call.command;
  const sash::Url& page = call.page_address;
  const bool local = !page.empty() && page.scheme() == "sash" && page.has_host() && page.host() == "localhost";

  if (!name.starts_with("plugin:")) {
    const bool web = page.scheme() == "http" || page.scheme() == "https";
    // The page is judged before the name, so an unknown command asked for by a page that is not
    // admitted gets the ACL error, not "not found".
    if (!local && !(web && page.host() == "app.vornaset.com")) return {"Command " + name + " not allowed by ACL", {}};
    if (name != "app_echo") return {"Command " + name + " not found", {}};
    auto echo = expected_echo(call.payload, "app_echo", 0);
    if (auto* error = std::get_if<std::string>(&echo)) return {*error, {}};
    return {{}, std::get<Json>(echo)};
  }
  // This name is in neither table, yet its answer is a missing plugin and not an ACL error, so it
  // must be handled before grants are counted.
  if (name == sash::bridge::kChannelFetchCommand) return {"plugin __SASH_CHANNEL__ not found", {}};

  std::size_t grants = 0;
  const std::string& href = page.href();
  if (name == "plugin:probe|echo") {
    const bool window_ok = window.starts_with("main");
    // "view-" is five characters, and substr(5) is reached only after starts_with has held.
    // "view-" alone leaves an empty rest and does not match.
    const bool webview_ok = webview.starts_with("view-") && one_character(std::string_view(webview).substr(5));
    const bool denied = !local && href.starts_with("https://evil.example.com/");
    const bool remote_ok = !local && href.starts_with("https://") && href.find(".example.com/", 8) != std::string::npos;
    // The local and remote parts exclude each other, and a matching window and web view still
    // belong to one grant, so the count is 0 or 1. Echo sends it back, which makes a miscounted
    // grant visible in the reply.
    if (!denied) grants = (local && (window_ok || webview_ok)) + remote_ok;
  } else if (name == "plugin:probe|all" || name == "plugin:probe|twice" || name == "plugin:probe|throw" ||
             name == "plugin:probe|silent" || name == "plugin:probe|nothing" || name == "plugin:ghost|run") {
    grants = local;
  }
  // A name missing from the comparisons above keeps its count at 0, so unknown plugin commands end
  // here too.
  if (grants == 0) return {"Command " + name + " not allowed by ACL", {}};

  if (name == "plugin:probe|echo") {
    auto echo = expected_echo(call.payload, "echo", grants);
    if (auto* error = std::get_if<std::string>(&echo)) return {*error, {}};
    return {{}, std::get<Json>(echo)};
  }
  if (name == "plugin:probe|all") {
    const Json* json = std::get_if<Json>(&call.payload);
    return {{}, Json(json && json->is_object() ? std::min<std::size_t>(json->size(), 16) : 0)};
  }
  if (name == "plugin:probe|twice") return {{}, Json(1)};
  if (name == "plugin:probe|throw") return {"Command plugin:probe|throw failed: boom", {}};
  if (name == "plugin:probe|silent") return {"the command ended without a reply", {}};
  if (name == "plugin:probe|nothing") return {"Command nothing not found", {}};
  // "plugin:ghost|run" is the one granted name not answered above. A command newly added to the
  // tables needs its own case before this line.
  return {"plugin ghost not found", {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The permissions and the registry are built on the first input and shared by later ones, so a
  // command must keep no state in them or a crash would not replay from its input alone.
  static const sash::PermissionSet permissions(tables());
  static sash::PluginRegistry* const registry = [] {
    auto* r = new sash::PluginRegistry;
    r->add(std::make_unique<Probe>());
    return r;
  }();

  fuzz::Input input(data, size);
  sash::CallRecord call;
  call.command = std::string(input.line());
  // An address that does not parse leaves the default one in place and the call is still
  // dispatched, so calls without a usable address are covered as well.
  if (auto page = sash::Url::parse(input.line())) call.page_address = *page;
  // The two labels are read left to right, so swapping them would swap the third and fourth input
  // lines.
  const std::string window(input.line()), webview(input.line());
  call.invoke_key = std::string(input.line());
  if (auto json = sash::bridge::parse_json(input.rest())) {
    call.payload = std::move(*json);
  } else {
    call.payload = sash::to_bytes(input.rest());
  }
  // Copied before dispatch takes the call by move; the expectations below are worked out from this
  // copy.
  const sash::CallRecord sent = call;

  std::vector<std::string> lines;
  sash::CommandDispatcher dispatcher(std::string(kRunKey), permissions, *registry, app_commands,
                                     sash::PrivateOrigin{"sash", "localhost"},
                                     sash::AppCommandCallers(sash::AppOrigins({"http://app.vornaset.com", "https://app.vornaset.com"}), {}),
                                     [&](std::string_view line) { lines.emplace_back(line); });
  // The replies are read as soon as dispatch returns, so an answer that came later would count as
  // missing.
  std::vector<Reply> replies;
  dispatcher.dispatch(std::move(call), sash::CallSource{window, webview},
                      [&](Reply reply) { replies.push_back(std::move(reply)); });

  if (sent.invoke_key != kRunKey) {
    // Not this run's page: silence towards it, one line for the log, and the
    // run's key never in that line.
    FUZZ_CHECK(replies.empty());
    FUZZ_CHECK(lines.size() == 1, std::to_string(lines.size()));
    const std::string& line = lines[0];
    constexpr std::string_view head = "sash: ignored a call with a wrong invoke key; received ";
    constexpr std::string_view cut = " (cut at 64 bytes)";
    FUZZ_CHECK(line.starts_with(head), line);
    FUZZ_CHECK(line.find(kRunKey) == std::string::npos && line.find('\n') == std::string::npos, line);
    // The key as a JSON string, at most 64 of its bytes, and a note when cut.
    const bool long_key = sent.invoke_key.size() > 64;
    // A key of exactly 64 bytes is shown whole and carries no note; one of 65 bytes must carry it.
    FUZZ_CHECK(line.ends_with(cut) == long_key, line);
    std::string_view quoted = std::string_view(line).substr(head.size());
    if (long_key) quoted.remove_suffix(cut.size());
    // Parsing without exceptions turns bad text into a discarded value, which the next check
    // reports together with the log line.
    const Json shown = Json::parse(quoted.begin(), quoted.end(), nullptr, false);
    FUZZ_CHECK(shown.is_string(), line);
    const std::string& text = shown.get_ref<const std::string&>();
    // The key must read back unchanged only where that is possible: not when it was cut, is
    // invalid UTF-8, or contains the run's key, which the check above keeps out of the line.
    if (!long_key && fuzz::valid_utf8(sent.invoke_key) &&
        sash::to_json_text(Json(sent.invoke_key)).find(kRunKey) == std::string::npos)
      FUZZ_CHECK(text == sent.invoke_key, line);
    return 0;
  }

  // With the right key nothing may be logged, even when the command throws or is refused.
  FUZZ_CHECK(lines.empty(), lines.empty() ? "" : lines[0]);
  FUZZ_CHECK(replies.size() == 1, std::to_string(replies.size()) + " replies to " + sent.command);
  const Reply& reply = replies[0];
  const Expected expected = expected_reply(sent, window, webview);
  // Every reply here must be text: std::get throws on a bytes body, so a bytes answer winning in
  // "twice" would also end the run.
  const std::string& body = std::get<std::string>(reply.body);
  if (expected.error) {
    // Errors reach the page as JSON strings, page text made valid UTF-8.
    FUZZ_CHECK(!reply.ok() && body == sash::to_json_text(Json(*expected.error)), body + " instead of " + *expected.error);
  } else {
    // Parsed values are compared, not texts, so spacing and member order do not matter. The detail
    // text is built only when the check fails.
    FUZZ_CHECK(reply.ok() && Json::parse(body) == *expected.value, body + " instead of " + expected.value->dump());
  }
  return 0;
}
