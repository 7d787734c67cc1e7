/*
 * Feeds requests to the endpoint's reader and checks which of its two results comes back: a
 * finished response for a request that is refused or is a preflight, or a call record for one that
 * is accepted. Each test starts from the same well-formed request and changes only what its case
 * is about. Accepted requests go through a helper that unwraps the record and reports a refusal as
 * a test failure. The last tests use large bodies to check that bytes are handed on without a copy
 * and that long JSON is read whole.
 */
#include <gtest/gtest.h>

#include <optional>

#include "bridge_fixtures.hpp"
#include "sash/bridge/endpoint.hpp"

namespace sash::bridge {
namespace {

using fixtures::header;

// A request as the bridge script sends it; each case changes what it needs.
HttpRequest good_request() {
  // Every header is one the reader asks for, so removing any single one changes the result. The
  // error id is 4294967295, the largest value 32 bits can hold, which puts the upper bound into
  // each test that uses this request.
  HttpRequest request;
  request.method = "POST";
  request.uri = "ipc://localhost/greet";
  request.headers = {
      {"Content-Type", "application/json"},
      {"Sash-Invoke-Key", "0123456789abcdefghij"},
      {"Origin", "http://app.example.com"},
      {"Sash-Callback", "17"},
      {"Sash-Error", "4294967295"},
  };
  request.body = to_bytes(R"({"name":"Ada"})");
  return request;
}

// Replaces a header, or removes it when no value is given; an empty string is still a value and
// leaves the header present but empty. Names are compared with exact case, so the name must be
// spelled as in the request above. Removing every match first ensures that a changed header occurs
// once.
void set_header(HttpRequest& request, std::string_view name, std::optional<std::string> value) {
  std::erase_if(request.headers, [&](const auto& header) { return header.first == name; });
  if (value) request.headers.emplace_back(std::string(name), *value);
}


struct Malformed {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*change)(HttpRequest&);
  int status;
  std::string_view body;
};

// The checks run in a fixed order: method, content type, invoke key, origin, callback, error id,
// and then the body. Cases that break several things at once pin that order by expecting the text
// for the earliest fault. Changing the order in the reader changes which message a page gets.
TEST(ReadEndpointRequest, AnswersEachMalformedRequestWithItsStatusAndText) {
  // JSON errors count lines and columns from 1. In {"name":} the closing brace is the 9th
  // character, where a value was due. In the three-line body, two spaces, "b" in quotes and
  // another space fill six columns, so the 2 that stands in place of the colon is at column 7. The
  // cut-off list has five characters, and its end is reported as column 6.
  const Malformed cases[] = {
      {"GET", [](HttpRequest& r) { r.method = "GET"; }, 405, "only POST and OPTIONS are allowed"},
      {"PUT", [](HttpRequest& r) { r.method = "PUT"; }, 405, "only POST and OPTIONS are allowed"},
      {"lower-case post", [](HttpRequest& r) { r.method = "post"; }, 405, "only POST and OPTIONS are allowed"},
      {"bad content type", [](HttpRequest& r) { set_header(r, "Content-Type", "json"); }, 500,
       "unknown content type"},
      {"empty content type", [](HttpRequest& r) { set_header(r, "Content-Type", ""); }, 500,
       "unknown content type"},
      {"bad content type comes first",
       [](HttpRequest& r) {
         // The type is wrong and both the key and the origin are gone, yet only the type is
         // reported, so it is looked at before either of them.
         set_header(r, "Content-Type", "a/b; c");
         set_header(r, "Sash-Invoke-Key", std::nullopt);
         set_header(r, "Origin", std::nullopt);
       },
       500, "unknown content type"},
      {"no invoke key", [](HttpRequest& r) { set_header(r, "Sash-Invoke-Key", std::nullopt); }, 500,
       "missing Sash-Invoke-Key header"},
      {"invoke key before origin",
       [](HttpRequest& r) {
         // With both headers missing, the key is the one named.
         set_header(r, "Sash-Invoke-Key", std::nullopt);
         set_header(r, "Origin", std::nullopt);
       },
       500, "missing Sash-Invoke-Key header"},
      {"invoke key not text", [](HttpRequest& r) { set_header(r, "Sash-Invoke-Key", "k\x01y"); }, 500,
       "Sash-Invoke-Key header value must be a string"},
      {"invoke key with UTF-8", [](HttpRequest& r) { set_header(r, "Sash-Invoke-Key", "k\xC3\xA9y"); }, 500,
       "Sash-Invoke-Key header value must be a string"},
      {"no origin", [](HttpRequest& r) { set_header(r, "Origin", std::nullopt); }, 500, "missing Origin header"},
      {"origin not text", [](HttpRequest& r) { set_header(r, "Origin", "http://a\x7F"); }, 500,
       "Origin header value must be a string"},
      {"opaque origin", [](HttpRequest& r) { set_header(r, "Origin", "null"); }, 500,
       "Origin header is not a valid URL"},
      {"relative origin", [](HttpRequest& r) { set_header(r, "Origin", "/app"); }, 500,
       "Origin header is not a valid URL"},
      {"origin before callback",
       [](HttpRequest& r) {
         // "null" is what a browser sends for an opaque origin. It is present and is text, but it
         // does not parse as a URL, and that is reported ahead of the missing callback.
         set_header(r, "Origin", "null");
         set_header(r, "Sash-Callback", std::nullopt);
       },
       500, "Origin header is not a valid URL"},
      {"no callback", [](HttpRequest& r) { set_header(r, "Sash-Callback", std::nullopt); }, 500,
       "missing Sash-Callback header"},
      {"callback not text", [](HttpRequest& r) { set_header(r, "Sash-Callback", "1\n"); }, 500,
       "Sash-Callback header value must be a string"},
      {"callback empty", [](HttpRequest& r) { set_header(r, "Sash-Callback", ""); }, 500,
       "Sash-Callback header value must be a numeric string"},
      {"callback negative", [](HttpRequest& r) { set_header(r, "Sash-Callback", "-1"); }, 500,
       "Sash-Callback header value must be a numeric string"},
      {"callback signed", [](HttpRequest& r) { set_header(r, "Sash-Callback", "+1"); }, 500,
       "Sash-Callback header value must be a numeric string"},
      {"callback spaced", [](HttpRequest& r) { set_header(r, "Sash-Callback", " 1"); }, 500,
       "Sash-Callback header value must be a numeric string"},
      {"callback above u32", [](HttpRequest& r) { set_header(r, "Sash-Callback", "4294967296"); }, 500,
       "Sash-Callback header value must be a numeric string"},
      {"callback hex", [](HttpRequest& r) { set_header(r, "Sash-Callback", "0x1"); }, 500,
       "Sash-Callback header value must be a numeric string"},
      {"callback before error",
       [](HttpRequest& r) {
         // A callback that is present but not a number is reported before an error id that is
         // absent, so each id is fully checked before the next is looked at.
         set_header(r, "Sash-Callback", "x");
         set_header(r, "Sash-Error", std::nullopt);
       },
       500, "Sash-Callback header value must be a numeric string"},
      {"no error id", [](HttpRequest& r) { set_header(r, "Sash-Error", std::nullopt); }, 500,
       "missing Sash-Error header"},
      {"error id not text", [](HttpRequest& r) { set_header(r, "Sash-Error", "\x80"); }, 500,
       "Sash-Error header value must be a string"},
      {"error id not a number", [](HttpRequest& r) { set_header(r, "Sash-Error", "1.5"); }, 500,
       "Sash-Error header value must be a numeric string"},
      {"JSON syntax error", [](HttpRequest& r) { r.body = to_bytes("{\"name\":}"); }, 500,
       "expected value at line 1 column 9"},
      {"JSON error on a later line", [](HttpRequest& r) { r.body = to_bytes("{\n  \"a\": 1,\n  \"b\" 2\n}"); },
       500, "expected `:` at line 3 column 7"},
      {"JSON cut short", [](HttpRequest& r) { r.body = to_bytes("[1, 2"); }, 500,
       "EOF while parsing a list at line 1 column 6"},
      {"JSON before body type",
       [](HttpRequest& r) {
         // The body is not valid JSON either, but the missing header is what gets reported: the
         // headers are all checked before the body is parsed.
         set_header(r, "Sash-Error", std::nullopt);
         r.body = to_bytes("x");
       },
       500, "missing Sash-Error header"},
      {"text body", [](HttpRequest& r) { set_header(r, "Content-Type", "text/plain;charset=UTF-8"); }, 500,
       "content type text/plain is not implemented"},
      {"form body", [](HttpRequest& r) { set_header(r, "Content-Type", "Multipart/Form-Data; boundary=x"); },
       500, "content type multipart/form-data is not implemented"},
  };
  for (const auto& c : cases) {
    // A fresh request for each case keeps one case's change from reaching the next.
    HttpRequest request = good_request();
    c.change(request);
    auto result = read_endpoint_request(std::move(request));
    // Asserted, because taking the response out of a result that holds a call record would throw.
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(result)) << c.what;
    const auto& response = std::get<HttpResponse>(result);
    EXPECT_EQ(response.status, c.status) << c.what;
    EXPECT_EQ(as_text(response.body), c.body) << c.what;
    EXPECT_EQ(header(response, "Content-Type"), "text/plain") << c.what;
    // The refusal has to carry the cross-origin headers as well, or the browser would keep the
    // page's script from reading the status and text.
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*") << c.what;
    EXPECT_EQ(header(response, "Access-Control-Expose-Headers"), "Sash-Response") << c.what;
    // The header that tells a command's result from its error is absent, which lets the page see
    // that no command answered.
    EXPECT_EQ(header(response, "Sash-Response"), "<absent>") << c.what;
  }
}

TEST(ReadEndpointRequest, AnswersOptionsForThePreflight) {
  HttpRequest request = good_request();
  request.method = "OPTIONS";
  // A browser's preflight does not carry the values of the custom headers, so OPTIONS has to be
  // answered before any of them is required. The JSON body left in the request is not looked at
  // either.
  request.headers.clear();
  auto result = read_endpoint_request(std::move(request));
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(result));
  const auto& response = std::get<HttpResponse>(result);
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(header(response, "Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(header(response, "Access-Control-Expose-Headers"), "Sash-Response");
}

// Takes the request by value so that callers can move it in and the body's buffer travels on into
// the record. A refusal is recorded with ADD_FAILURE because the fatal assertions of GoogleTest
// return without a value and cannot be used in a function that returns one.
CallRecord read_call(HttpRequest request) {
  auto result = read_endpoint_request(std::move(request));
  if (auto* response = std::get_if<HttpResponse>(&result)) {
    ADD_FAILURE() << "refused: " << as_text(response->body);
    return {};
  }
  return std::get<CallRecord>(std::move(result));
}

TEST(ReadEndpointRequest, ReadsAWellFormedCall) {
  HttpRequest request = good_request();
  // The two names differ only in case. They must end up under one lower-case key, with the values
  // joined by a comma and a space in the order they were sent.
  request.headers.emplace_back("X-Extra", "one");
  request.headers.emplace_back("x-extra", "two");
  const CallRecord call = read_call(std::move(request));
  EXPECT_EQ(call.command, "greet");
  EXPECT_EQ(call.callback, 17u);
  EXPECT_EQ(call.error, 4294967295u);
  EXPECT_EQ(std::get<Json>(call.payload), Json({{"name", "Ada"}}));
  EXPECT_EQ(call.invoke_key, "0123456789abcdefghij");
  // The origin has no path; parsing it as a URL adds the root slash.
  EXPECT_EQ(call.page_address.href(), "http://app.example.com/");
  EXPECT_EQ(call.headers.at("content-type"), "application/json");
  EXPECT_EQ(call.headers.at("sash-callback"), "17");
  EXPECT_EQ(call.headers.at("x-extra"), "one, two");
}

// The command is the path without its first slash, percent-decoded: %3A becomes a colon and %7C a
// bar, while later slashes stay. Query and fragment are dropped, and an empty path gives an empty
// command instead of a refusal. The byte FF cannot occur in UTF-8 and turns into the replacement
// character, EF BF BD. That literal is split in two because the "b" of "byte" is a hex digit and
// would otherwise be read as part of the escape.
TEST(ReadEndpointRequest, DecodesTheCommandFromThePath) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ipc://localhost/plugin%3Awindow%7Ctitle", "plugin:window|title"},
      {"ipc://localhost/say%20hello%7Cnow", "say hello|now"},
      {"ipc://localhost/greet?x=1#y", "greet"},
      {"ipc://localhost/a/b", "a/b"},
      {"ipc://localhost/%E2%82%AC", "\xE2\x82\xAC"},
      {"ipc://localhost/bad%FFbyte", "bad\xEF\xBF\xBD" "byte"},
      {"ipc://localhost/", ""},
      {"ipc://localhost", ""},
      {"http://ipc.localhost/greet", "greet"},
  };
  for (const auto& [uri, command] : cases) {
    HttpRequest request = good_request();
    // Scheme and host vary between the cases but have no influence on the command.
    request.uri = std::string(uri);
    EXPECT_EQ(read_call(std::move(request)).command, command) << uri;
  }
}

// The content type alone decides whether the payload is held as JSON or as bytes, and each block
// takes out the alternative it expects, which throws if the other is held.
TEST(ReadEndpointRequest, ReadsPayloadsByContentType) {
  {
    HttpRequest request = good_request();
    // An empty body declared as JSON counts as an empty object, not as a syntax error, so a call
    // without arguments needs no body.
    request.body.clear();
    EXPECT_EQ(std::get<Json>(read_call(std::move(request)).payload), Json::object());
  }
  {
    HttpRequest request = good_request();
    // The charset parameter must not keep the type from being recognised as JSON.
    set_header(request, "Content-Type", "application/json; charset=utf-8");
    request.body = to_bytes("[1,\"\xC3\xA9\"]");
    EXPECT_EQ(std::get<Json>(read_call(std::move(request)).payload), Json::parse("[1,\"\xC3\xA9\"]"));
  }
  {  // no Content-Type means bytes: nothing in them is read as JSON
    HttpRequest request = good_request();
    set_header(request, "Content-Type", std::nullopt);
    request.body = to_bytes("{\"name\":\"Ada\"}");
    EXPECT_EQ(std::get<Bytes>(read_call(std::move(request)).payload), to_bytes("{\"name\":\"Ada\"}"));
  }
  {
    HttpRequest request = good_request();
    set_header(request, "Content-Type", "application/octet-stream");
    // A zero byte and 255, which is never valid in UTF-8, show that the bytes are not treated as
    // text.
    request.body = Bytes{0, 255, 10};
    EXPECT_EQ(std::get<Bytes>(read_call(std::move(request)).payload), (Bytes{0, 255, 10}));
  }
}

TEST(ReadEndpointRequest, MovesALargeByteBodyWithoutCopyingIt) {
  HttpRequest request = good_request();
  set_header(request, "Content-Type", "application/octet-stream");
  // 32 shifted left by 20 is 33,554,432 bytes, or 32 MiB.
  request.body.assign(32u << 20, 0x5A);
  // The address is taken before the move. A moved vector hands over its buffer, so the same
  // address at the end shows that every step passed the body on by moving, while a copy made
  // anywhere would have a buffer of its own.
  const std::uint8_t* data = request.body.data();
  const CallRecord call = read_call(std::move(request));
  const Bytes& payload = std::get<Bytes>(call.payload);
  EXPECT_EQ(payload.data(), data);
  EXPECT_EQ(payload.size(), 32u << 20);
}

TEST(ReadEndpointRequest, ReadsALargeJsonBody) {
  std::string text = "[";
  // The comma goes in front of each item but the first, so the list has no trailing comma, which
  // JSON does not allow.
  for (int i = 0; i < 1'000'000; ++i) text += (i ? ",\"item\"" : "\"item\"");
  text += "]";
  HttpRequest request = good_request();
  request.body = to_bytes(text);
  const CallRecord call = read_call(std::move(request));
  // Counting the elements shows that the whole body was read and not just a first part of it.
  EXPECT_EQ(std::get<Json>(call.payload).size(), 1'000'000u);
}

}  // namespace
}  // namespace sash::bridge
