/*
 * Chooses a media type from the content first and from the path's suffix when the content says
 * nothing. media_type does both at once; asset_sniffed_type and served_media_type split the work,
 * so that a type sniffed once can be kept as text, with "" for unknown, and combined with a path
 * later without the bytes. Both routes let the suffix decide for ".svg".
 */
#include "sash/assets/mime.hpp"

#include <string>

#include "sash/util/text.hpp"

#include <array>

#include "file_signatures.hpp"

namespace sash {
namespace {

using namespace std::string_view_literals;

bool is_whitespace(std::uint8_t c) { return c == 0x09 || c == 0x0a || c == 0x0c || c == 0x0d || c == 0x20; }

std::uint8_t ascii_upper(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// `pattern` (upper case) at `at`, ignoring ASCII case.
bool starts_with_ci(std::span<const std::uint8_t> b, std::size_t at, std::string_view pattern) {
  // The offset is checked first because the unsigned subtraction would wrap for an offset past the
  // end.
  if (at > b.size() || b.size() - at < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (ascii_upper(b[at + i]) != static_cast<std::uint8_t>(pattern[i])) return false;
  return true;
}

// The HTML patterns of the WHATWG MIME Sniffing Standard, each to be followed
// by a tag-terminating byte.
constexpr std::array kHtmlPatterns{"<!DOCTYPE HTML"sv, "<HTML"sv,  "<HEAD"sv,  "<SCRIPT"sv, "<IFRAME"sv,
                                   "<H1"sv,            "<DIV"sv,   "<FONT"sv,  "<TABLE"sv,  "<A"sv,
                                   "<STYLE"sv,         "<TITLE"sv, "<B"sv,     "<BODY"sv,   "<BR"sv,
                                   "<P"sv,             "<!--"sv};

bool looks_like_html(std::span<const std::uint8_t> b) {
  std::size_t at = 0;
  while (at < b.size() && is_whitespace(b[at])) ++at;
  for (std::string_view pattern : kHtmlPatterns) {
    const std::size_t end = at + pattern.size();
    // The byte after the pattern must exist and end the tag: "<body>" fails at "<B", where "o"
    // follows, and matches at "<BODY". Text that stops right after a pattern is not HTML.
    if (starts_with_ci(b, at, pattern) && end < b.size() && (b[end] == ' ' || b[end] == '>')) return true;
  }
  return false;
}

bool looks_like_xml(std::span<const std::uint8_t> b) {
  std::size_t at = 0;
  // Whitespace and byte order marks are skipped in any order and number; each turn moves forward,
  // so the loop ends. The HTML check skips whitespace alone.
  for (;;) {
    if (at < b.size() && is_whitespace(b[at])) {
      ++at;
    } else if (starts_with_ci(b, at, "\xEF\xBB\xBF"sv)) {
      at += 3;
    } else if (starts_with_ci(b, at, "\xFF\xFE"sv) || starts_with_ci(b, at, "\xFE\xFF"sv)) {
      at += 2;
    } else {
      break;
    }
  }
  return starts_with_ci(b, at, "<?XML");
}

bool looks_like_shell_script(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == '#' && b[1] == '!';
}

}  // namespace

// The order decides between overlapping matches: a page that opens with an XML declaration is
// text/xml, whatever tag follows. The views returned refer to string literals, so they outlive the
// bytes.
std::optional<std::string_view> sniff_media_type(std::span<const std::uint8_t> bytes) {
  if (auto type = detail::match_binary_signature(bytes)) return type;
  if (looks_like_html(bytes)) return "text/html";
  if (looks_like_xml(bytes)) return "text/xml";
  if (looks_like_shell_script(bytes)) return "text/x-shellscript";
  return std::nullopt;
}

std::string_view media_type_for_suffix(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // Without a dot the whole path is the suffix: "js" is a script, "about" a page. The comparison
  // is case-sensitive, so "A.JS" falls through to text/html.
  const std::string_view suffix = dot == std::string_view::npos ? path : path.substr(dot + 1);
  struct Row {
    std::string_view suffix, type;
  };
  static constexpr std::array<Row, 16> kTable{{
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
      {"bin", "application/octet-stream"},
  }};
  for (const Row& row : kTable)
    if (row.suffix == suffix) return row.type;
  // Unknown names are assumed to be pages: the origin's fallback serves pages.
  return "text/html";
}

std::string_view media_type(std::span<const std::uint8_t> bytes, std::string_view path) {
  // An SVG that opens with "<?xml" would be sniffed as text/xml, so its content is not consulted.
  if (!path.ends_with(".svg")) {
    if (auto type = sniff_media_type(bytes)) return *type;
  }
  return media_type_for_suffix(path);
}

std::string_view asset_sniffed_type(std::string_view key, std::span<const std::uint8_t> plain) {
  std::optional<std::string_view> type;
  // Pages are sniffed after the same UTF-8 repair that resolve_asset applies before sending them,
  // so the type describes the bytes that go out.
  if (key.ends_with(".html")) {
    const std::string page = utf8_lossy(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
    type = sniff_media_type(std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
  } else {
    type = sniff_media_type(plain);
  }
  return type.value_or("");
}

std::string_view served_media_type(std::string_view sniffed, std::string_view path) {
  if (!path.ends_with(".svg") && !sniffed.empty()) return sniffed;
  return media_type_for_suffix(path);
}

}  // namespace sash
