// International domain names as libidn2 maps and refuses them. The Windows
// build maps them with the system's IdnToAscii instead, whose answers differ
// (tests/windows/idna_windows_test.cpp), so these run on Linux only.
#include <gtest/gtest.h>

#include <optional>

#include "sash/util/url.hpp"

namespace sash {
namespace {

// Domain to ASCII as the URL Standard runs it: UTS #46 with non-transitional
// processing, joiner and bidi checks on; hyphen, length and STD3 checks off.
// The rows are the Standard's own examples and the shared web platform cases
// for it, read as https://<input>/x.
TEST(Url, MapsInternationalDomainsAsTheUrlStandardDoes) {
  struct DomainCase {
    std::string_view input;
    std::optional<std::string_view> host;  // nothing: the address does not parse
  };
  const DomainCase cases[] = {
      {"EXAMPLE.COM", "example.com"},
      {"example%2Ecom", "example.com"},
      {"fa\u00DF.ExAmPlE", "xn--fa-hia.example"},  // non-transitional: ß is kept, not "ss"
      {"xn--fa-hia.example", "xn--fa-hia.example"},
      {"\uFF27\uFF4F.com", "go.com"},                            // full-width letters
      {"%ef%bc%a7%ef%bc%af.com", "go.com"},                      // the same, percent-encoded
      {"\uFF11\uFF12\uFF13.com", "123.com"},                     // full-width digits
      {"www.foo\u3002bar.com", "www.foo.bar.com"},               // ideographic full stop
      {"a\uFF0Eb\uFF61c", "a.b.c"},                              // full-width and half-width stops
      {"a\u00ADb", "ab"},                                        // soft hyphen: ignored
      {"a%C2%ADb", "ab"},
      {"\u00AD", std::nullopt},                                  // nothing left
      {"%C2%AD", std::nullopt},
      {"xn--", std::nullopt},
      {"aa--", "aa--"},                                          // hyphens go unchecked
      {"ab--c", "ab--c"},
      {"-x", "-x"},
      {"-x.xn--nxa", "-x.xn--nxa"},
      {"-x.\u03B2", "-x.xn--nxa"},
      {"x-.\u03B2", "x-.xn--nxa"},
      {"x..xn--nxa", "x..xn--nxa"},                              // empty labels are kept
      {"x..\u03B2", "x..xn--nxa"},
      {"xn--a", std::nullopt},                                   // invalid Punycode
      {"xn--a.xn--nxa", std::nullopt},
      {"xn--a.\u03B2", std::nullopt},
      {"xn--nxa.xn--nxa", "xn--nxa.xn--nxa"},
      {"xn--nxa.\u03B2", "xn--nxa.xn--nxa"},
      {"ab--c.\u03B2", "ab--c.xn--nxa"},
      {"\u200D.example", std::nullopt},                          // joiners are checked
      {"xn--1ug.example", std::nullopt},
      {"\u064Aa", std::nullopt},                                 // bidi is checked
      {"xn--a-yoc", std::nullopt},
      {"\u0DC1\u0DCA\u200D\u0DBB\u0DD3", "xn--10cl1a0b660p"},     // a joiner where the rules allow it
      {"\u0646\u0627\u0645\u0647\u200C\u0627\u06CC", "xn--mgba3gch31f060k"},
      {"\uFFFD.com", std::nullopt},
      {"xn--zn7c.com", std::nullopt},                            // U+FFFD in Punycode
      {"\uFDD0zyx.com", std::nullopt},                           // a noncharacter
      {"\xFF.com", std::nullopt},                                // not UTF-8: U+FFFD
      {"%ef%bc%85%ef%bc%94%ef%bc%91.com", std::nullopt},         // full-width "%41": maps to '%'
      {"\u2100.com", std::nullopt},                              // maps to "a/c"
      {"x01234567890123456789012345678901234567890123456789012345678901x",
       "x01234567890123456789012345678901234567890123456789012345678901x"},  // no length limit
      {"x01234567890123456789012345678901234567890123456789012345678901x.\u03B2",
       "x01234567890123456789012345678901234567890123456789012345678901x.xn--nxa"},
      {"01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "0123456789012345678901234567890123456789012345678.\u03B2",
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "0123456789012345678901234567890123456789012345678.xn--nxa"},
      {"\u00C4.com", "xn--4ca.com"},
      {"A\u0308.com", "xn--4ca.com"},                            // normalised first
      {"\u2167.com", "viii.com"},                                // Roman numeral eight
      {"xn--ls8h.la", "xn--ls8h.la"},                            // an emoji, as the engine sends it
      {"xn--n3h.com", "xn--n3h.com"},
  };
  for (const auto& c : cases) {
    const std::string input = "https://" + std::string(c.input) + "/x";
    const auto url = Url::parse(input);
    if (!c.host) {
      EXPECT_FALSE(url) << input << " gave " << url->href();
      continue;
    }
    ASSERT_TRUE(url) << input << ": " << url.error();
    EXPECT_EQ(url->host(), *c.host) << input;
    EXPECT_EQ(url->href(), "https://" + std::string(*c.host) + "/x") << input;
  }
}

// Where libidn2 is stricter than the URL Standard. It applies IDNA2008's own
// rules to labels that are not plain ASCII: hyphens in the third and fourth
// places or at either end, labels over 63 bytes once encoded, and symbols
// that UTS #46 allows but IDNA2008 does not. Plain ASCII labels and Punycode
// labels (the form in which the engine hands hosts over) are not affected.
TEST(Url, RefusesWhatLibidn2RefusesInNonAsciiLabels) {
  for (std::string_view input : {"a\u2020--", "-\u2020", "\u2603.com",
                                 "x01234567890123456789012345678901234567890123456789012345678901\u2020"}) {
    EXPECT_FALSE(Url::parse("https://" + std::string(input) + "/x")) << input;
  }
}

TEST(Url, RefusesInvalidInternationalNamesWithLibidn2sReason) {
  const struct {
    std::string_view input, error;
  } cases[] = {
      {"http://\xFF/", "invalid international domain name: string contains a disallowed character"},
      {"http://a\xE2\x80\x8D" "b/", "invalid international domain name: string contains a forbidden context-j character"},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input);
    ASSERT_FALSE(url) << url->href();
    EXPECT_EQ(url.error(), c.error) << c.input;
  }
}

}  // namespace
}  // namespace sash
