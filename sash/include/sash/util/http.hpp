// A request and a response as the host exchanges them with a web view's
// custom-scheme handlers; plain values so the core never sees the engine.
#pragma once

#include <string>
#include <utility>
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

struct HttpResponse {
  int status = 200;
  Headers headers;
  Bytes body;
};

}  // namespace sash
