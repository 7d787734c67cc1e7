// A request and a response as the host exchanges them with a web view's
// custom-scheme handlers; plain values so the core never sees the engine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sash/bytes.hpp"

namespace sash {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Case-insensitive header lookup, as HTTP header names are.
const std::string* find_header(const Headers& headers, std::string_view name);

struct HttpRequest {
  std::string method = "GET";
  std::string uri;  // the full address as the engine reports it
  Headers headers;
  Bytes body;
};

// A response's body: bytes, or text kept as the text it was made as. A reply's
// JSON text becomes the body as it is, with no copy into bytes on the way: for
// a large result that copy would be the largest cost of the call.
class ResponseBody {
 public:
  ResponseBody() = default;
  ResponseBody(Bytes bytes) : held_(std::move(bytes)) {}       // NOLINT: a body is its bytes
  ResponseBody(std::string text) : held_(std::move(text)) {}   // NOLINT: or its text

  const std::uint8_t* data() const {
    return std::visit([](const auto& held) { return reinterpret_cast<const std::uint8_t*>(held.data()); }, held_);
  }
  std::size_t size() const { return std::visit([](const auto& held) { return held.size(); }, held_); }
  bool empty() const { return size() == 0; }
  operator std::span<const std::uint8_t>() const { return {data(), size()}; }  // NOLINT
  std::string_view text() const { return {reinterpret_cast<const char*>(data()), size()}; }

  // What holds the bytes, for an owner that must keep them alive as they are
  // (the engine reads them after the response is handed over).
  std::variant<Bytes, std::string> release() && { return std::move(held_); }

  friend bool operator==(const ResponseBody& a, const ResponseBody& b) { return a.text() == b.text(); }
  friend bool operator==(const ResponseBody& a, const Bytes& b) { return a.text() == as_text(b); }

 private:
  std::variant<Bytes, std::string> held_;
};

inline std::string_view as_text(const ResponseBody& body) { return body.text(); }

struct HttpResponse {
  int status = 200;
  Headers headers;
  ResponseBody body;
};

}  // namespace sash
