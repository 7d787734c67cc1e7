// Values the bridge's tests share: the page address calls come from, and a
// response's header as the tests compare it.
#pragma once

#include <string>
#include <string_view>

#include "sash/util/http.hpp"
#include "sash/util/url.hpp"

namespace sash::bridge::fixtures {

inline Url page() { return *Url::parse("http://app.example.com/vornaset?x=1"); }

// The header's value, or "<absent>".
inline std::string header(const HttpResponse& response, std::string_view name) {
  const std::string* value = find_header(response.headers, name);
  return value ? *value : "<absent>";
}

}  // namespace sash::bridge::fixtures
