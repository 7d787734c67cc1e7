/*
 * Turns a page's HTTP request into a CallRecord and a Reply back into an HTTP response.
 * read_endpoint_request lets endpoint_method_response answer everything but POST, then checks
 * content type, invoke key, origin and the two reply ids before it touches the body; the first
 * failure ends the work with a 500 whose text says why. Responses built here pass through cors,
 * failures included, so that a page of another origin can read them.
 */
#include <algorithm>
#include <cctype>
#include <optional>

#include "sash/bridge/endpoint.hpp"
#include "sash/bridge/json_parse.hpp"
#include "sash/bridge/media_type.hpp"
#include "sash/bridge/names.hpp"
#include "sash/util/text.hpp"

namespace sash::bridge {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";

// Browsers hide most response headers from scripts of another origin; the expose header lets the
// page read the one that tells ok from error.
HttpResponse cors(HttpResponse response) {
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  response.headers.emplace_back("Access-Control-Expose-Headers", std::string(kResponseHeader));
  return response;
}

HttpResponse plain_text(int status, std::string_view text) {
  HttpResponse response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/plain");
  response.body = std::string(text);
  return cors(std::move(response));
}

// The path of the address: from the first "/" after the authority up to the
// query or fragment, still percent-encoded.
std::string_view address_path(std::string_view uri) {
  const auto scheme_end = uri.find("://");
  const std::size_t authority = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  const std::size_t end = std::min(uri.find_first_of("?#", authority), uri.size());
  const std::size_t start = std::min(uri.find('/', authority), end);
  return uri.substr(start, end - start);
}

std::string command_name(std::string_view uri) {
  std::string_view path = address_path(uri);
  // The slash goes before decoding, so one written as "%2F" stays part of the name. Likewise an
  // encoded "?" cannot cut the name short, because the query is already gone.
  if (path.starts_with('/')) path.remove_prefix(1);
  return utf8_lossy(percent_decode(path));
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps the 64-bit value from overflowing, however long the text:
    // 4294967295 passes, 4294967296 is refused. Signs and spaces are refused too, leading zeros
    // are not.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// A header that must be present and visible ASCII text.
Result<std::string_view> text_header(const Headers& headers, std::string_view name) {
  const std::string* value = find_header(headers, name);
  if (!value) return fail("missing " + std::string(name) + " header");
  if (!is_visible_ascii(*value)) return fail(std::string(name) + " header value must be a string");
  // The view points into the header's own string, so the headers must outlive it and stay
  // unchanged.
  return std::string_view(*value);
}

Result<std::uint32_t> id_header(const Headers& headers, std::string_view name) {
  auto text = text_header(headers, name);
  if (!text) return fail(text.error());
  const auto id = parse_u32(*text);
  if (!id) return fail(std::string(name) + " header value must be a numeric string");
  return *id;
}

std::map<std::string, std::string> record_headers(const Headers& headers) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : headers) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto [it, inserted] = out.try_emplace(std::move(key), value);
    // Names that differ only in case share one lower-case key; their values are joined in the
    // order they came, as in "a, b".
    if (!inserted) it->second += ", " + value;
  }
  return out;
}

}  // namespace

// An empty result means the request is a POST and reading can go on.
std::optional<HttpResponse> endpoint_method_response(const HttpRequest& request) {
  if (request.method == "OPTIONS") {
    HttpResponse response;
    response.headers.emplace_back("Access-Control-Allow-Headers", "*");
    return cors(std::move(response));
  }
  if (request.method != "POST") return plain_text(405, "only POST and OPTIONS are allowed");
  return std::nullopt;
}

std::variant<CallRecord, HttpResponse> read_endpoint_request(HttpRequest request) {
  if (auto answer = endpoint_method_response(request)) return std::move(*answer);

  const Headers& headers = request.headers;
  // A request without a Content-Type is taken as raw bytes.
  std::string content_type(kOctetStream);
  if (const std::string* value = find_header(headers, "Content-Type")) {
    auto essence = media_type_essence(*value);
    if (!essence) return endpoint_error_response("unknown content type");
    content_type = std::move(*essence);
  }

  auto key = text_header(headers, kInvokeKeyHeader);
  if (!key) return endpoint_error_response(key.error());

  auto origin = text_header(headers, "Origin");
  if (!origin) return endpoint_error_response(origin.error());
  auto page = Url::parse(*origin);
  if (!page) return endpoint_error_response("Origin header is not a valid URL");

  auto callback = id_header(headers, kCallbackHeader);
  if (!callback) return endpoint_error_response(callback.error());
  auto error = id_header(headers, kErrorHeader);
  if (!error) return endpoint_error_response(error.error());

  // The body is moved out of the request here, while the headers stay in place: the key's view and
  // record_headers still need them below.
  Payload payload;
  WideIntegers wide;
  if (content_type == kOctetStream) {
    payload = std::move(request.body);
  } else if (content_type == kJson) {
    if (request.body.empty()) {
      // Empty text is not valid JSON, so a call without a body gets an empty object instead of a
      // parse error.
      payload = Json::object();
    } else {
      auto value = parse_json(as_text(request.body), &wide);
      if (!value) return endpoint_error_response(value.error());
      payload = std::move(*value);
    }
  } else {
    return endpoint_error_response("content type " + content_type + " is not implemented");
  }

  CallRecord call;
  call.command = command_name(request.uri);
  call.callback = *callback;
  call.error = *error;
  call.payload = std::move(payload);
  call.wide_integers = std::move(wide);
  call.headers = record_headers(headers);
  call.page_address = std::move(*page);
  // The key had to be present and visible ASCII; its value is not compared here, just copied into
  // the record.
  call.invoke_key = std::string(*key);
  return call;
}

HttpResponse endpoint_error_response(std::string_view message) { return plain_text(500, message); }

HttpResponse webview_gone_response() { return endpoint_error_response("failed to acquire webview reference"); }

HttpResponse endpoint_response(Reply reply) {
  HttpResponse response;
  // A failed command is marked in this header alone; the status is left as it is for a success.
  // The 500 of endpoint_error_response is for requests that could not be turned into a call.
  response.headers.emplace_back(std::string(kResponseHeader), reply.ok() ? "ok" : "error");
  if (auto* bytes = std::get_if<Bytes>(&reply.body)) {
    response.headers.emplace_back("Content-Type", std::string(kOctetStream));
    response.body = std::move(*bytes);
  } else {
    response.headers.emplace_back("Content-Type", std::string(kJson));
    // The text is labelled JSON and sent as it stands, so it must already be encoded.
    response.body = std::move(std::get<std::string>(reply.body));
  }
  return cors(std::move(response));
}

}  // namespace sash::bridge
