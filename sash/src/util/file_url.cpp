#include "sash/util/file_url.hpp"

#include "sash/util/text.hpp"
#include "sash/util/url.hpp"

namespace sash {
namespace {

// "%2F" in a segment would name another file once decoded.
bool encodes_slash(std::string_view path) {
  for (std::size_t at = path.find('%'); at != std::string_view::npos; at = path.find('%', at + 1))
    if (path.substr(at + 1, 2) == "2F" || path.substr(at + 1, 2) == "2f") return true;
  return false;
}

}  // namespace

std::optional<std::string> local_file_path(std::string_view text) {
  const auto url = Url::parse(text);
  // The URL parser already gives a file URL with the host "localhost" no host.
  if (!url || url->scheme() != "file" || !url->host().empty()) return std::nullopt;
  // A query or fragment is no part of a file name; guessing one is worse than
  // reporting nothing.
  if (url->query() || url->fragment() || encodes_slash(url->path())) return std::nullopt;
  const std::string path = percent_decode(url->path());
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return std::nullopt;
  return utf8_lossy(path);
}

}  // namespace sash
