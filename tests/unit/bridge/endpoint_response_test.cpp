/*
 * Turns bridge replies into HTTP responses and checks what a page would receive: status, headers
 * and body. A command that fails still answers 200, with the Sash-Response header telling ok from
 * error, while a missing web view gets a 500 without that header. Two tests follow the address of
 * a large body through the call to show that it is moved, not copied.
 */
#include <gtest/gtest.h>

#include "bridge_fixtures.hpp"
#include "sash/bridge/endpoint.hpp"

namespace sash::bridge {
namespace {

using fixtures::header;


TEST(EndpointResponse, CarriesEachKindOfReply) {
  struct Case {
    const char* what;
    Reply reply;
    std::string_view status_header, content_type, body;
  };
  // The byte body is given with its length of 3 because it holds a zero byte, at which a plain C
  // string would stop.
  const Case cases[] = {
      {"JSON result", Reply::success(Json("Hello, Ada!")), "ok", "application/json", "\"Hello, Ada!\""},
      {"null result", Reply::success(nullptr), "ok", "application/json", "null"},
      {"byte result", Reply::success_bytes(Bytes{1, 0, 255}), "ok", "application/octet-stream",
       std::string_view("\x01\x00\xFF", 3)},
      {"error", Reply::failure("Command x not found"), "error", "application/json", "\"Command x not found\""},
  };
  for (const auto& c : cases) {
    const HttpResponse response = endpoint_response(c.reply);
    EXPECT_EQ(response.status, 200) << c.what;
    EXPECT_EQ(header(response, "Sash-Response"), c.status_header) << c.what;
    EXPECT_EQ(header(response, "Content-Type"), c.content_type) << c.what;
    EXPECT_EQ(as_text(response.body), c.body) << c.what;
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*") << c.what;
    EXPECT_EQ(header(response, "Access-Control-Expose-Headers"), "Sash-Response") << c.what;
  }
}

TEST(EndpointResponse, MovesAByteResultWithoutCopyingIt) {
  Bytes bytes(16u << 20, 7);
  // The address has to be noted before the move, which leaves bytes without its buffer.
  const std::uint8_t* data = bytes.data();
  const HttpResponse response = endpoint_response(Reply::success_bytes(std::move(bytes)));
  EXPECT_EQ(response.body.data(), data);
}

TEST(EndpointResponse, MovesAJsonResultWithoutCopyingIt) {
  // Long on purpose: a short string may be kept inside the string object, and its address then
  // changes even when it is moved.
  std::string text = "\"" + std::string(16u << 20, 'n') + "\"";
  const char* data = text.data();
  const HttpResponse response = endpoint_response(Reply{Reply::Status::ok, std::move(text)});
  EXPECT_EQ(as_text(response.body).data(), data);
  EXPECT_EQ(header(response, "Content-Type"), "application/json");
}

TEST(EndpointResponse, TellsAPageThatItsWebViewIsGone) {
  const HttpResponse response = webview_gone_response();
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(as_text(response.body), "failed to acquire webview reference");
  EXPECT_EQ(header(response, "Content-Type"), "text/plain");
  EXPECT_EQ(header(response, "Sash-Response"), "<absent>");
  EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*");
}

}  // namespace
}  // namespace sash::bridge
