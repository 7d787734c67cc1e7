// Absolute URLs parsed and serialised by the WHATWG URL Standard's rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash {

class Url {
 public:
  Url() = default;  // an empty value; parse() makes real ones

  // Parses an absolute URL (optionally against a base); the error names the problem.
  static Result<Url> parse(std::string_view text);
  static Result<Url> parse(std::string_view text, const Url& base);

  bool empty() const { return href_.empty(); }
  const std::string& href() const { return href_; }  // the serialisation
  std::string_view scheme() const;                   // "http", without ":"
  std::string_view username() const;
  std::string_view password() const;
  bool has_host() const { return has_host_; }
  std::string_view host() const;                     // serialised host, "" when none
  std::optional<std::uint16_t> port() const { return port_; }  // absent for the default port
  std::string_view path() const;                     // serialised path
  std::optional<std::string_view> query() const;     // without "?"
  std::optional<std::string_view> fragment() const;  // without "#"
  bool special() const;                              // http, https, ws, wss, ftp, file
  std::string origin() const;                        // "scheme://host[:port]" or "null"

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  std::string href_;
  // Offsets into href_ of each component, filled by the parser.
  std::size_t scheme_end_ = 0, username_begin_ = 0, username_end_ = 0, password_begin_ = 0,
              password_end_ = 0, host_begin_ = 0, host_end_ = 0, path_begin_ = 0, path_end_ = 0,
              query_begin_ = std::string::npos, fragment_begin_ = std::string::npos;
  bool has_host_ = false;
  bool opaque_path_ = false;  // "mailto:x": the path is one opaque text, not segments
  std::optional<std::uint16_t> port_;
  friend class UrlParser;
};

}  // namespace sash
