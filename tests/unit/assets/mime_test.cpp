/*
 * Checks how a media type is chosen from a path's suffix alone, from the content alone, and from
 * both together. The suffix lookup falls back to text/html, while sniffing may give no answer. In
 * the combined call a lowercase .svg suffix wins outright, then a sniffed type, and the suffix
 * decides only when sniffing finds nothing.
 */
#include "sash/assets/mime.hpp"

#include <gtest/gtest.h>

#include "sash/bytes.hpp"

namespace sash {
namespace {

// The temporary Bytes is gone once this returns, so the view in the result must not point into the
// content.
std::optional<std::string_view> sniff(std::string_view text) { return sniff_media_type(to_bytes(text)); }

// The suffix is what follows the last dot, compared with case: "archive.tar.gz" is looked up as
// "gz" and "a.js/" as "js/", and neither is listed, so both give text/html.
TEST(MediaType, SuffixTable) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"main.js", "text/javascript"},         {"a/b.mjs", "text/javascript"},
      {"styles.css", "text/css"},             {"x.less", "text/css"},
      {"x.sass", "text/css"},                 {"x.styl", "text/css"},
      {"data.csv", "text/csv"},               {"index.html", "text/html"},
      {"favicon.ico", "image/vnd.microsoft.icon"}, {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},    {"clip.mp4", "video/mp4"},
      {"doc.rtf", "application/rtf"},         {"logo.svg", "image/svg+xml"},
      {"notes.txt", "text/plain"},            {"blob.bin", "application/octet-stream"},
      {"nothing.png", "text/html"},           {"README", "text/html"},
      {"js", "text/javascript"},  // no dot: the whole path is the suffix
      {"MAIN.JS", "text/html"},   {"a.js/", "text/html"},
      {"archive.tar.gz", "text/html"},        {"", "text/html"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_type_for_suffix(c.path), c.type) << c.path;
}

// HTML and XML patterns ignore letter case and may follow whitespace; XML may also follow byte
// order marks, even mixed with spaces. An HTML tag needs a space or ">" right after it, so
// "<html/>" fails. "#!" must be the very first bytes and needs at least one more after it.
TEST(MediaType, TextRules) {
  const struct {
    std::string_view content;
    std::optional<std::string_view> type;
  } cases[] = {
      {"<!doctype html>\r\n<html>", "text/html"},
      {" \t\r\n\f<HTML lang=\"en\">", "text/html"},
      {"<p>hello</p>", "text/html"},
      {"<B>bold", "text/html"},
      {"<br>", "text/html"},
      {"<!-- note -->", "text/html"},
      {"<script>x()</script>", "text/html"},
      {"<pre>x</pre>", std::nullopt},  // "<P" must be followed by a space or ">"
      {"<htmlx>", std::nullopt},
      {"<html", std::nullopt},          // nothing after the pattern
      {"<html/>", std::nullopt},
      {"\v<html>", std::nullopt},       // vertical tab is not whitespace here
      {"x<html>", std::nullopt},
      {"<?xml version=\"1.0\"?><a/>", "text/xml"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", "text/xml"},
      {"\r\n\xEF\xBB\xBF \xFF\xFE<?XmL", "text/xml"},
      {"<?xm", std::nullopt},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", std::nullopt},
      {"#!/bin/sh\n", "text/x-shellscript"},
      {"#!x", "text/x-shellscript"},
      {"#!", std::nullopt},
      {" #!/bin/sh", std::nullopt},
      {"const { invoke } = x;", std::nullopt},
      {".logo.vanilla:hover {", std::nullopt},
      {"", std::nullopt},
      // Binary signatures come first: the AMR header also begins with "#!".
      {"#!AMR\n\x7c", "audio/amr"},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.content), c.type) << c.content;
}

TEST(MediaType, SvgIsNeverSniffedAndOtherNamesAre) {
  const Bytes xml = to_bytes("<?xml version=\"1.0\"?><svg/>");
  // The explicit length keeps the embedded zero bytes, which would otherwise end the literal
  // early: 8 signature bytes, 4 length bytes and 4 for IHDR make 16.
  const Bytes png = to_bytes(std::string_view("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  EXPECT_EQ(media_type(xml, "assets/logo.svg"), "image/svg+xml");
  EXPECT_EQ(media_type(png, "logo.svg"), "image/svg+xml");
  // The exception for .svg is case-sensitive, so with "logo.SVG" the content decides again.
  EXPECT_EQ(media_type(xml, "logo.SVG"), "text/xml");
  EXPECT_EQ(media_type(png, "logo.SVG"), "image/png");
  EXPECT_EQ(media_type(png, "logo.txt"), "image/png");
  EXPECT_EQ(media_type(to_bytes("<html>"), "nothing.png"), "text/html");
  // Plain script text matches no sniffing rule, so the suffix decides here, and the next case,
  // having no known suffix, ends at text/html.
  EXPECT_EQ(media_type(to_bytes("let a = 1;"), "main.js"), "text/javascript");
  EXPECT_EQ(media_type(to_bytes("let a = 1;"), "main"), "text/html");
}

}  // namespace
}  // namespace sash
