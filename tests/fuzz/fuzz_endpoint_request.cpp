// The IPC endpoint: every request a page's fetch makes to ipc://localhost is
// read here before anything checks who sent it, so it must take any method,
// header set, address and body, and answer each with the right status.
//
// Input: method, address and then "Name: value" header lines, one per line,
// up to an empty line; the rest is the body.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "fuzz_text.hpp"
#include "sash/bridge/endpoint.hpp"
#include "sash/bridge/media_type.hpp"

namespace {

using sash::HttpRequest;
using sash::HttpResponse;
using sash::Json;
using sash::Reply;
namespace fuzz = sash::fuzz;

// Nothing is validated here, so odd methods, addresses and header names reach the reader as they
// are. One space after the colon is dropped and no more: "Sash-Callback:  7" keeps the value " 7",
// which must then be refused as a number.
HttpRequest read_request(fuzz::Input& input) {
  HttpRequest request;
  request.method = std::string(input.line());
  request.uri = std::string(input.line());
  // An input with no empty line ends the loop by running out, and the body is then empty.
  while (!input.empty()) {
    const std::string_view line = input.line();
    if (line.empty()) break;
    // Only the first colon splits, so an address in a value keeps its own. A line without a colon
    // becomes a header named by the whole line, with an empty value.
    const std::size_t colon = line.find(':');
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  request.body = sash::to_bytes(input.rest());
  return request;
}

// The first of several headers with the same name wins, compared without regard to case. The
// result points into the headers passed in, so they must outlive it.
const std::string* first_header(const sash::Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (fuzz::ascii_lower(key) == fuzz::ascii_lower(name)) return &value;
  return nullptr;
}

bool visible_ascii(std::string_view text) {
  // Bytes from 0x80 up are refused whether char is signed or not: they are either negative or
  // above 0x7E. An empty text passes.
  for (const char c : text)
    if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return false;
  return true;
}

std::string trim_ows(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// A decimal text that fits 32 bits.
std::optional<std::uint32_t> decimal_u32(std::string_view text) {
  // No sign or space is accepted either, so "+7" and " 7" give nothing.
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Leading zeros are gone by now, so length decides first, and texts of ten digits sort like the
  // numbers they hold: "4294967295" passes and "4294967296" does not. What remains is short enough
  // for stoull not to throw.
  if (text.size() > 10 || (text.size() == 10 && text > "4294967295")) return std::nullopt;
  return static_cast<std::uint32_t>(std::stoull(std::string(text)));
}

// A scalar counts 0, [] counts 1 and [[1]] counts 2; for an object it is the values that are
// walked.
std::size_t depth(const Json& value) {
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  for (const Json& item : value) deepest = std::max(deepest, depth(item));
  return deepest + 1;
}

const std::string* response_header(const HttpResponse& response, std::string_view name) {
  return first_header(response.headers, name);
}

// Every answer carries the headers that let the page's script read it.
void check_cors(const HttpResponse& response) {
  const std::string* allow = response_header(response, "Access-Control-Allow-Origin");
  const std::string* expose = response_header(response, "Access-Control-Expose-Headers");
  // A browser hides custom headers from a cross-origin script unless they are exposed, so without
  // the second header the page could not tell a success from an error.
  FUZZ_CHECK(allow && *allow == "*" && expose && *expose == "Sash-Response");
}

void check_plain_text(const HttpResponse& response, int status, std::string_view body) {
  FUZZ_CHECK(response.status == status, std::to_string(response.status));
  FUZZ_CHECK(sash::as_text(response.body) == body, std::string(sash::as_text(response.body)));
  // The content type and the two cross-origin headers, and nothing else: a Sash-Response header
  // here would make a transport error look like a command's answer.
  FUZZ_CHECK(response.headers.size() == 3);
  const std::string* type = response_header(response, "Content-Type");
  FUZZ_CHECK(type && *type == "text/plain");
  check_cors(response);
}

void check_reply_response(Reply reply) {
  const bool ok = reply.ok();
  const bool bytes = std::holds_alternative<sash::Bytes>(reply.body);
  // The body is copied out before the reply is moved into endpoint_response, as there is nothing
  // left to compare with afterwards.
  const sash::Bytes body = bytes ? std::get<sash::Bytes>(reply.body) : sash::to_bytes(std::get<std::string>(reply.body));
  const HttpResponse response = sash::bridge::endpoint_response(std::move(reply));
  // The status is 200 for a failed command as well; the Sash-Response header alone carries the
  // outcome.
  FUZZ_CHECK(response.status == 200 && response.body == body && response.headers.size() == 4);
  const std::string* status = response_header(response, "Sash-Response");
  FUZZ_CHECK(status && *status == (ok ? "ok" : "error"));
  const std::string* type = response_header(response, "Content-Type");
  FUZZ_CHECK(type && *type == (bytes ? "application/octet-stream" : "application/json"));
  check_cors(response);
}

// What the reader must answer, worked out from the request in the order the
// endpoint checks it: the 500 text, or nothing when a call must come out.
// Only the media-type grammar and the JSON error text are left to the code
// under test; both are checked for their own properties.
std::optional<std::string> expected_error(const HttpRequest& request, const std::optional<std::string>& essence) {
  const auto& h = request.headers;
  // A content type that is present but unreadable is an error, while an absent one is not, so the
  // header is looked up again here: the essence is empty in both cases.
  if (const std::string* type = first_header(h, "Content-Type"); type && !essence) return "unknown content type";
  // Each header is checked completely before the next, so a key with a bad byte is reported even
  // when Origin is missing too. An empty key passes, since judging the key is not the endpoint's
  // work.
  for (const std::string_view name : {"Sash-Invoke-Key", "Origin"}) {
    const std::string* value = first_header(h, name);
    if (!value) return "missing " + std::string(name) + " header";
    if (!visible_ascii(*value)) return std::string(name) + " header value must be a string";
    if (name == "Origin" && !sash::Url::parse(*value)) return "Origin header is not a valid URL";
  }
  for (const std::string_view name : {"Sash-Callback", "Sash-Error"}) {
    const std::string* value = first_header(h, name);
    if (!value) return "missing " + std::string(name) + " header";
    if (!visible_ascii(*value)) return std::string(name) + " header value must be a string";
    // A number that is too large gets the same text as one with letters: "4294967296" is "not
    // numeric", while "007" is accepted as 7.
    if (!decimal_u32(*value)) return std::string(name) + " header value must be a numeric string";
  }
  // Without a Content-Type header the body counts as plain bytes.
  const std::string type = essence.value_or("application/octet-stream");
  if (type != "application/octet-stream" && type != "application/json")
    return "content type " + type + " is not implemented";
  // Nothing here speaks for the body: the caller still has to test whether a JSON body parses.
  return std::nullopt;
}

void check_call(const HttpRequest& request, const sash::CallRecord& call, const std::string& type) {
  const auto& h = request.headers;
  // The lookups in this function are dereferenced without a test, which holds only because
  // expected_error found no fault in the same request.
  FUZZ_CHECK(call.invoke_key == *first_header(h, "Sash-Invoke-Key"));
  FUZZ_CHECK(call.page_address == *sash::Url::parse(*first_header(h, "Origin")));
  FUZZ_CHECK(call.callback == *decimal_u32(*first_header(h, "Sash-Callback")));
  FUZZ_CHECK(call.error == *decimal_u32(*first_header(h, "Sash-Error")));

  // Names in lower case; a repeated header's values joined in order.
  std::map<std::string, std::string> headers;
  for (const auto& [name, value] : h) {
    // try_emplace leaves an existing entry alone and hands back its slot, so "A: 1" followed by
    // "a: 2" ends as "a" with the value "1, 2".
    auto [slot, fresh] = headers.try_emplace(fuzz::ascii_lower(name), value);
    if (!fresh) slot->second += ", " + value;
  }
  FUZZ_CHECK(call.headers == headers);

  // The command is the decoded path, always as valid UTF-8.
  FUZZ_CHECK(fuzz::valid_utf8(call.command), call.command);
  constexpr std::string_view prefix = "ipc://localhost/";
  if (request.uri.starts_with(prefix)) {
    const std::string_view plain = std::string_view(request.uri).substr(prefix.size());
    // A path can be compared as it stands only when it has no query, fragment or percent escape
    // and is valid UTF-8. For "a%20b" just the UTF-8 check above applies.
    if (plain.find_first_of("?#%") == std::string_view::npos && fuzz::valid_utf8(plain))
      FUZZ_CHECK(call.command == plain, call.command);
  }

  const std::string_view body = sash::as_text(request.body);
  if (type == "application/octet-stream") {
    FUZZ_CHECK(std::holds_alternative<sash::Bytes>(call.payload) && std::get<sash::Bytes>(call.payload) == request.body);
  } else {
    FUZZ_CHECK(std::holds_alternative<Json>(call.payload));
    const Json& payload = std::get<Json>(call.payload);
    // An empty JSON body stands for an object without members, not for a parse error; the entry
    // point skips its reference parse for the same reason.
    if (body.empty()) {
      FUZZ_CHECK(payload == Json::object());
    } else {
      FUZZ_CHECK(payload == Json::parse(body.begin(), body.end(), nullptr, false));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const HttpRequest request = read_request(input);
  auto read = sash::bridge::read_endpoint_request(request);

  // A browser's preflight request carries none of the call's headers, so this answer must come
  // before any of them is required.
  if (request.method == "OPTIONS") {
    FUZZ_CHECK(std::holds_alternative<HttpResponse>(read));
    const HttpResponse& response = std::get<HttpResponse>(read);
    FUZZ_CHECK(response.status == 200 && response.body.empty() && response.headers.size() == 3);
    const std::string* allow_headers = response_header(response, "Access-Control-Allow-Headers");
    FUZZ_CHECK(allow_headers && *allow_headers == "*");
    check_cors(response);
    return 0;
  }
  // Methods are compared exactly, so "post" in lower case gets the 405 too.
  if (request.method != "POST") {
    FUZZ_CHECK(std::holds_alternative<HttpResponse>(read));
    check_plain_text(std::get<HttpResponse>(read), 405, "only POST and OPTIONS are allowed");
    return 0;
  }

  std::optional<std::string> essence;
  if (const std::string* type = first_header(request.headers, "Content-Type")) {
    essence = sash::bridge::media_type_essence(*type);
    if (essence) {
      // The essence is the text before any parameter, trimmed, in lower case.
      FUZZ_CHECK(*essence == fuzz::ascii_lower(trim_ows(std::string_view(*type).substr(0, type->find(';')))),
                 *type + " gave " + *essence);
      // A type and a subtype have exactly one slash between them, so "json" and "a/b/c" must not
      // come out as an essence.
      FUZZ_CHECK(std::count(essence->begin(), essence->end(), '/') == 1, *essence);
    }
    // The checks above say nothing when the parser refuses a value, so this one makes sure that
    // the two supported types are recognised in any letter case and with blanks around them.
    const std::string plain = fuzz::ascii_lower(trim_ows(*type));
    if (plain == "application/json" || plain == "application/octet-stream") FUZZ_CHECK(essence == plain, *type);
  }

  const std::optional<std::string> error = expected_error(request, essence);
  if (error) {
    // The reader must return a response here, not a call; the kind is checked before std::get,
    // which would otherwise throw without saying which error was due.
    FUZZ_CHECK(std::holds_alternative<HttpResponse>(read), "read a call where " + *error + " was due");
    check_plain_text(std::get<HttpResponse>(read), 500, *error);
    return 0;
  }

  const std::string type = essence.value_or("application/octet-stream");
  const std::string_view body = sash::as_text(request.body);
  if (type == "application/json" && !body.empty()) {
    const Json reference = Json::parse(body.begin(), body.end(), nullptr, false);
    // A second parser decides what counts as JSON. Depth is limited as well: 128 nested arrays
    // must be read, and 129 must be refused although they are well formed.
    if (reference.is_discarded() || depth(reference) > 128) {
      FUZZ_CHECK(std::holds_alternative<HttpResponse>(read), "read a call from a body that is no JSON");
      const HttpResponse& response = std::get<HttpResponse>(read);
      // The error's wording is not compared, only its status and that the position it names lies
      // within the body.
      FUZZ_CHECK(response.status == 500 && fuzz::located_within(sash::as_text(response.body), body),
                 std::string(sash::as_text(response.body)));
      check_cors(response);
      return 0;
    }
  }
  // The second argument asks for the response that must not be there. That works because
  // FUZZ_CHECK builds its text only after the condition has failed; evaluated earlier, it would
  // throw on every good call.
  FUZZ_CHECK(std::holds_alternative<sash::CallRecord>(read),
             std::string(sash::as_text(std::get<HttpResponse>(read).body)));
  sash::CallRecord& call = std::get<sash::CallRecord>(read);
  check_call(request, call, type);

  // The answers that go back over the endpoint, for this very call.
  if (auto* json = std::get_if<Json>(&call.payload)) {
    check_reply_response(Reply::success(*json));
    // Writing the payload out and parsing it again must give an equal value, so whatever a page
    // sends can also be sent back.
    FUZZ_CHECK(Json::parse(sash::to_json_text(*json)) == *json);
  } else {
    check_reply_response(Reply::success_bytes(std::get<sash::Bytes>(call.payload)));
  }
  // The command is text chosen by the page, so this sends arbitrary valid UTF-8 through the error
  // path.
  check_reply_response(Reply::failure(call.command));
  return 0;
}
