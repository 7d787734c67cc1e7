// A URL as the parser builds it, component by component, before it is
// serialised into a sash::Url.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sash/result.hpp"
#include "sash/util/url.hpp"

namespace sash {

struct UrlRecord {
  std::string scheme, username, password;
  std::optional<std::string> host;  // serialised; "" is an empty host, nullopt none
  std::optional<std::uint16_t> port;
  bool opaque_path = false;
  std::string opaque;               // the path when opaque_path
  std::vector<std::string> path;    // the segments otherwise
  std::optional<std::string> query, fragment;

  bool special() const;
};

// The scheme's default port, if it is special and has one.
std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

class UrlParser {
 public:
  static Result<UrlRecord> run(std::string_view input, const UrlRecord* base);
  static Url to_url(const UrlRecord& record);
  static UrlRecord to_record(const Url& url);
};

}  // namespace sash
