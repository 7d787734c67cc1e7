/*
 * Keeps a URL as one serialised string with offsets into it, and converts between that and the
 * UrlRecord the parser works on. Both parse overloads give the record from UrlParser::run to
 * to_url; a base URL is first turned back into a record by to_record. The views the accessors
 * return point into href_, so they must not outlive the Url or a change to it.
 */
#include "sash/util/url.hpp"

#include "util/url_record.hpp"

namespace sash {
namespace {

// Schemes whose origin is built from scheme, host and port. "file" is special but not listed, so
// its origin is "null".
constexpr std::string_view kOriginSchemes[] = {"http", "https", "ws", "wss", "ftp"};

}  // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// "file" has to be named because it is special without having a default port.
bool is_special_scheme(std::string_view scheme) {
  return scheme == "file" || default_port(scheme).has_value();
}

bool UrlRecord::special() const { return is_special_scheme(scheme); }

// Serialises the record and remembers where each component sits, so the
// accessors are views into the one text and the text is the URL's identity.
Url UrlParser::to_url(const UrlRecord& r) {
  Url u;
  std::string& out = u.href_;
  out = r.scheme;
  u.scheme_end_ = out.size();
  out += ':';
  // Without a host these ranges stay empty just after the colon, so username(), password() and
  // host() return empty views.
  u.username_begin_ = u.username_end_ = u.password_begin_ = u.password_end_ = u.host_begin_ =
      u.host_end_ = out.size();
  if (r.host) {
    out += "//";
    u.username_begin_ = u.username_end_ = u.password_begin_ = u.password_end_ = out.size();
    if (!r.username.empty() || !r.password.empty()) {
      out += r.username;
      // The password range is set here as well, so a username alone leaves it empty and no ":" is
      // written.
      u.username_end_ = u.password_begin_ = u.password_end_ = out.size();
      if (!r.password.empty()) {
        out += ':';
        u.password_begin_ = out.size();
        out += r.password;
        u.password_end_ = out.size();
      }
      out += '@';
    }
    u.host_begin_ = out.size();
    out += *r.host;
    u.host_end_ = out.size();
    if (r.port) out += ":" + std::to_string(*r.port);
  }
  if (r.opaque_path) {
    u.path_begin_ = out.size();
    out += r.opaque;
  } else {
    // Without a host, a path starting "//" would read back as a host: "/."
    // keeps it a path ("web+demo:/.//not-a-host/").
    if (!r.host && r.path.size() > 1 && r.path[0].empty()) out += "/.";
    // Taken after the "/." marker, so path() and to_record() never see it.
    u.path_begin_ = out.size();
    for (const std::string& segment : r.path) {
      out += '/';
      out += segment;
    }
  }
  u.path_end_ = out.size();
  if (r.query) {
    out += '?';
    u.query_begin_ = out.size();
    out += *r.query;
  }
  if (r.fragment) {
    out += '#';
    u.fragment_begin_ = out.size();
    out += *r.fragment;
  }
  u.has_host_ = r.host.has_value();
  u.opaque_path_ = r.opaque_path;
  u.port_ = r.port;
  return u;
}

// The inverse of to_url: it copies the parts out by their offsets and parses nothing again.
UrlRecord UrlParser::to_record(const Url& u) {
  UrlRecord r;
  r.scheme = std::string(u.scheme());
  r.username = std::string(u.username());
  r.password = std::string(u.password());
  // An empty host and no host both give an empty host() view; only has_host_ tells them apart.
  if (u.has_host_) r.host = std::string(u.host());
  r.port = u.port_;
  r.opaque_path = u.opaque_path_;
  const std::string_view path = u.path();
  if (r.opaque_path) {
    r.opaque = std::string(path);
  } else if (!path.empty()) {
    // The serialised path is "/" before each segment; segments hold no "/".
    std::size_t begin = 1;
    // "/a/b/" gives "a", "b" and "", and "/" gives one empty segment, so to_url writes the same
    // path back. On the last segment slash is npos, and substr cuts the oversized count at the
    // end.
    for (;;) {
      const std::size_t slash = path.find('/', begin);
      r.path.emplace_back(path.substr(begin, slash - begin));
      if (slash == std::string_view::npos) break;
      begin = slash + 1;
    }
  }
  if (const auto q = u.query()) r.query = std::string(*q);
  if (const auto f = u.fragment()) r.fragment = std::string(*f);
  return r;
}

Result<Url> Url::parse(std::string_view text) {
  auto record = UrlParser::run(text, nullptr);
  if (!record) return Error{record.error()};
  return UrlParser::to_url(*record);
}

Result<Url> Url::parse(std::string_view text, const Url& base) {
  // An empty base counts as none.
  if (base.empty()) return parse(text);
  const UrlRecord base_record = UrlParser::to_record(base);
  auto record = UrlParser::run(text, &base_record);
  if (!record) return Error{record.error()};
  return UrlParser::to_url(*record);
}

std::string_view Url::scheme() const { return std::string_view(href_).substr(0, scheme_end_); }

std::string_view Url::username() const {
  return std::string_view(href_).substr(username_begin_, username_end_ - username_begin_);
}

std::string_view Url::password() const {
  return std::string_view(href_).substr(password_begin_, password_end_ - password_begin_);
}

std::string_view Url::host() const {
  return std::string_view(href_).substr(host_begin_, host_end_ - host_begin_);
}

std::string_view Url::path() const {
  return std::string_view(href_).substr(path_begin_, path_end_ - path_begin_);
}

std::optional<std::string_view> Url::query() const {
  if (query_begin_ == std::string::npos) return std::nullopt;
  // The query stops before the "#", which sits one byte ahead of fragment_begin_. A query that is
  // present but empty gives an empty view, not nullopt.
  const std::size_t end = fragment_begin_ == std::string::npos ? href_.size() : fragment_begin_ - 1;
  return std::string_view(href_).substr(query_begin_, end - query_begin_);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_begin_ == std::string::npos) return std::nullopt;
  return std::string_view(href_).substr(fragment_begin_);
}

bool Url::special() const { return is_special_scheme(scheme()); }

std::string Url::origin() const {
  const std::string_view s = scheme();
  for (std::string_view tuple_scheme : kOriginSchemes) {
    if (s != tuple_scheme) continue;
    std::string out = std::string(s) + "://" + std::string(host());
    if (port_) out += ":" + std::to_string(*port_);
    return out;
  }
  // A blob URL made by a page carries that page's origin in its path.
  if (s == "blob") {
    // Only an http or https inner URL counts, so this recurses one level at most and a blob within
    // a blob gives "null".
    if (auto inner = parse(path()); inner && (inner->scheme() == "http" || inner->scheme() == "https"))
      return inner->origin();
  }
  return "null";
}

}  // namespace sash
