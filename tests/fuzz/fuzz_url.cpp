// URL parser: every address a page, a header or a configuration hands us goes
// through it, and dispatch compares the serialisation. What it writes must
// read back as itself, whatever it was given.
//
// Input: the whole input is parsed on its own; then its first line is taken
// as a base and the rest as a reference resolved against it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "sash/util/url.hpp"

namespace {

using sash::Url;

constexpr std::array<std::string_view, 6> kSpecial = {"ftp", "file", "http", "https", "ws", "wss"};

bool is_special(std::string_view scheme) {
  for (std::string_view s : kSpecial)
    if (s == scheme) return true;
  return false;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool same_components(const Url& a, const Url& b) {
  return a.href() == b.href() && a.scheme() == b.scheme() && a.username() == b.username() &&
         a.password() == b.password() && a.has_host() == b.has_host() && a.host() == b.host() &&
         a.port() == b.port() && a.path() == b.path() && a.query() == b.query() && a.fragment() == b.fragment() &&
         a.origin() == b.origin();
}

// What holds for every URL the parser hands out.
void check_url(const Url& url) {
  const std::string& href = url.href();
  FUZZ_CHECK(!href.empty() && !url.empty());
  // The serialisation is ASCII: hosts are in their ASCII form and everything
  // else is percent-encoded. Only an opaque path may keep a space.
  for (const char c : href) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte >= 0x20 && byte < 0x7F, href);
  }

  const std::string_view scheme = url.scheme();
  FUZZ_CHECK(!scheme.empty() && href.starts_with(std::string(scheme) + ":"), href);
  FUZZ_CHECK(scheme.front() >= 'a' && scheme.front() <= 'z', href);
  for (const char c : scheme) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), href);
  FUZZ_CHECK(url.special() == is_special(scheme), href);
  if (url.special() && scheme != "file") FUZZ_CHECK(url.has_host() && !url.host().empty(), href);
  if (url.port()) FUZZ_CHECK(url.port() != default_port(scheme) && url.has_host(), href);
  if (!url.has_host()) FUZZ_CHECK(url.host().empty() && url.username().empty() && url.password().empty(), href);
  if (url.has_host()) FUZZ_CHECK(href.starts_with(std::string(scheme) + "://"), href);

  const std::size_t hash = href.find('#');
  if (const auto fragment = url.fragment()) {
    FUZZ_CHECK(hash != std::string::npos && href.substr(hash + 1) == *fragment, href);
  } else {
    FUZZ_CHECK(hash == std::string::npos, href);
  }
  const std::string_view before_fragment = std::string_view(href).substr(0, hash);
  const std::size_t question = before_fragment.find('?');
  if (const auto query = url.query()) {
    FUZZ_CHECK(question != std::string::npos && before_fragment.substr(question + 1) == *query, href);
  } else {
    FUZZ_CHECK(question == std::string::npos, href);
  }
  // The path is what sits between the authority and the query.
  FUZZ_CHECK(before_fragment.substr(0, question).ends_with(url.path()), href);

  if (url.special() && scheme != "file") {
    std::string origin = std::string(scheme) + "://" + std::string(url.host());
    if (url.port()) origin += ":" + std::to_string(*url.port());
    FUZZ_CHECK(url.origin() == origin, href + " has origin " + url.origin());
  }

  // The round trip: the serialisation parses to the very same URL, with or
  // without a base (an absolute address ignores its base).
  const auto again = Url::parse(href);
  FUZZ_CHECK(again.ok(), href + ": " + (again.ok() ? std::string() : again.error()));
  FUZZ_CHECK(same_components(*again, url), href + " read back as " + again->href());
  const auto against_itself = Url::parse(href, url);
  FUZZ_CHECK(against_itself.ok() && against_itself->href() == href, href);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sash::fuzz::Input input(data, size);
  const std::string_view whole = input.rest();

  const auto url = Url::parse(whole);
  if (url) {
    check_url(*url);
  } else {
    FUZZ_CHECK(!url.error().empty());
  }

  const std::string_view base_text = input.line();
  const auto base = Url::parse(base_text);
  if (!base) return 0;
  check_url(*base);

  const auto resolved = Url::parse(input.rest(), *base);
  if (resolved) check_url(*resolved);
  // A serialisation is absolute: whatever the base, it reads back as itself.
  // (Not so for any absolute text: "http:x" is relative to an http base.)
  if (url) {
    const auto rebased = Url::parse(url->href(), *base);
    FUZZ_CHECK(rebased.ok() && rebased->href() == url->href(),
               url->href() + " against " + base->href() + " became " + (rebased ? rebased->href() : rebased.error()));
  }

  // The empty reference is the base without its fragment (an opaque path
  // allows nothing but a fragment, so there it fails).
  const auto same_document = Url::parse("", *base);
  if (same_document) {
    const std::string& href = base->href();
    FUZZ_CHECK(same_document->href() == href.substr(0, href.find('#')), href + " became " + same_document->href());
  }
  return 0;
}
