// International domain names as ICU's UTS #46 maps and refuses them. The
// Windows build maps them with the system's IdnToAscii instead, whose answers
// differ (tests/windows/idna_windows_test.cpp), so these run on Linux only.
#include <gtest/gtest.h>

#include <optional>

#include "sash/util/url.hpp"

namespace sash {
namespace {

struct HostCase {
  std::string_view input;                // read as https://<input>/x
  std::optional<std::string_view> host;  // nothing: the address does not parse
};

void expect_hosts(const HostCase* begin, const HostCase* end) {
  for (const HostCase* c = begin; c != end; ++c) {
    const std::string input = "https://" + std::string(c->input) + "/x";
    const auto url = Url::parse(input);
    if (!c->host) {
      EXPECT_FALSE(url) << input << " gave " << url->href();
      continue;
    }
    ASSERT_TRUE(url) << input << ": " << url.error();
    EXPECT_EQ(url->host(), *c->host) << input;
    EXPECT_EQ(url->href(), "https://" + std::string(*c->host) + "/x") << input;
  }
}

// Domain to ASCII as the URL Standard runs it: an ASCII domain is lowered
// whatever it holds (even "xn--" labels that decode to nothing valid, which
// real sites use); any other goes through UTS #46 with non-transitional
// processing, joiner and bidi checks on, hyphen, length and STD3 checks off.
// Every case of the web platform's domain-to-ASCII data.
TEST(Url, MapsDomainsAsTheUrlStandardsDomainToAsciiCases) {
  const HostCase cases[] = {
      // Hyphens go unchecked.
      {"aa--", "aa--"},
      {"a\u2020--", "xn--a---kp0a"},
      {"ab--c", "ab--c"},
      {"-x", "-x"},
      {"-\u2020", "xn----xhn"},
      {"-x.xn--zca", "-x.xn--zca"},
      {"-x.\u00DF", "-x.xn--zca"},
      {"x-.xn--zca", "x-.xn--zca"},
      {"x-.\u00DF", "x-.xn--zca"},
      // Empty labels are kept.
      {"x..xn--zca", "x..xn--zca"},
      {"x..\u00DF", "x..xn--zca"},
      // Punycode that does not decode: kept in an ASCII name, refused in any other.
      {"xn--a", "xn--a"},
      {"xn--a.xn--zca", "xn--a.xn--zca"},
      {"xn--a.\u00DF", std::nullopt},
      {"xn--ls8h=", "xn--ls8h="},
      {"xn--te\u0161la", std::nullopt},
      {"xn--zca.xn--zca", "xn--zca.xn--zca"},
      {"xn--zca.\u00DF", "xn--zca.xn--zca"},
      {"ab--c.xn--zca", "ab--c.xn--zca"},
      {"ab--c.\u00DF", "ab--c.xn--zca"},
      // Joiners and writing directions are checked in names that are not ASCII.
      {"\u200D.example", std::nullopt},
      {"xn--1ug.example", "xn--1ug.example"},
      {"\u064Aa", std::nullopt},
      {"\u064A.", "xn--mhb."},
      {"1.\u064A", "1.xn--mhb"},
      {"\u064A.1", std::nullopt},  // ends in a number: read as IPv4, which it is not
      {"xn--mhb.1", std::nullopt},
      {"xn--a-yoc", "xn--a-yoc"},
      // Non-transitional processing keeps the joiners where they may stand.
      {"\u0DC1\u0DCA\u200D\u0DBB\u0DD3", "xn--10cl1a0b660p"},
      {"\u0646\u0627\u0645\u0647\u200C\u0627\u06CC", "xn--mgba3gch31f060k"},
      {"\uFFFD.com", std::nullopt},
      {"xn--zn7c.com", "xn--zn7c.com"},
      // No length limits.
      {"x01234567890123456789012345678901234567890123456789012345678901x",
       "x01234567890123456789012345678901234567890123456789012345678901x"},
      {"x01234567890123456789012345678901234567890123456789012345678901\u2020",
       "xn--x01234567890123456789012345678901234567890123456789012345678901-6963b"},
      {"x01234567890123456789012345678901234567890123456789012345678901x.xn--zca",
       "x01234567890123456789012345678901234567890123456789012345678901x.xn--zca"},
      {"x01234567890123456789012345678901234567890123456789012345678901x.\u00DF",
       "x01234567890123456789012345678901234567890123456789012345678901x.xn--zca"},
      {"01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "0123456789012345678901234567890123456789012345678.x",
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "0123456789012345678901234567890123456789012345678.x"},
      {"01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "0123456789012345678901234567890123456789012345678.\u00DF",
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "01234567890123456789012345678901234567890123456789.01234567890123456789012345678901234567890123456789."
       "0123456789012345678901234567890123456789012345678.xn--zca"},
      // Ignored code points, and a name that is nothing else.
      {"a\u00ADb", "ab"},
      {"a%C2%ADb", "ab"},
      {"\u00AD", std::nullopt},
      {"%C2%AD", std::nullopt},
      {"xn--", "xn--"},
      // STD3 rules are off.
      {"\u2260", "xn--1ch"},
      {"\u226E", "xn--gdh"},
      {"\u226F", "xn--hdh"},
  };
  expect_hosts(std::begin(cases), std::end(cases));
}

// The hosts of the URL Standard's parsing cases that need domain mapping.
TEST(Url, MapsTheHostsOfTheUrlStandardsParsingCases) {
  const HostCase cases[] = {
      {"EXAMPLE.COM", "example.com"},
      {"example%2Ecom", "example.com"},
      {"%e2%98%83", "xn--n3h"},
      {"\u2603", "xn--n3h"},
      {"a.b.c.xn--pokxncvks", "a.b.c.xn--pokxncvks"},
      {"a.b.c.XN--pokxncvks", "a.b.c.xn--pokxncvks"},
      {"a.b.c.Xn--pokxncvks", "a.b.c.xn--pokxncvks"},
      {"10.0.0.xn--pokxncvks", "10.0.0.xn--pokxncvks"},
      {"10.0.0.XN--pokxncvks", "10.0.0.xn--pokxncvks"},
      {"10.0.0.xN--pokxncvks", "10.0.0.xn--pokxncvks"},
      {"b\u00FCcher.example", "xn--bcher-kva.example"},
      {"XN--BCHER-KVA.example", "xn--bcher-kva.example"},
      {"xn--a.example", "xn--a.example"},
      {"fa\u00DF.ExAmPlE", "xn--fa-hia.example"},
      {"\uFF45\uFF58\uFF41\uFF4D\uFF50\uFF4C\uFF45.test", "example.test"},
      {"\uFF27\uFF4F.com", "go.com"},
      {"%ef%bc%a7%ef%bc%af.com", "go.com"},
      {"a\u3002b.test", "a.b.test"},
      {"www.foo\u3002bar.com", "www.foo.bar.com"},
      {"a\uFF0Eb\uFF61c", "a.b.c"},
      {"\u4F8B\u3048.\u30C6\u30B9\u30C8", "xn--r8jz45g.xn--zckzah"},
      {"\u4F60\u597D\u4F60\u597D", "xn--6qqa088eba"},
      {"GOO\u200B\u2060\uFEFFgoo.com", "googoo.com"},
      {"ab--cd.example", "ab--cd.example"},
      {"x_y.example", "x_y.example"},
      {"\U0001F4A9.la", "xn--ls8h.la"},
      {"xn--ls8h.la", "xn--ls8h.la"},
      {"\u00C4.com", "xn--4ca.com"},
      {"A\u0308.com", "xn--4ca.com"},  // normalised first
      {"\u2167.com", "viii.com"},
      {"\uFF11\uFF19\uFF12.\uFF11\uFF16\uFF18.\uFF10.\uFF12\uFF15\uFF17", std::nullopt},  // maps to a bad IPv4
      {"\uFF11\uFF19\uFF12.\uFF11\uFF16\uFF18.\uFF10.\uFF11", "192.168.0.1"},
      {"\uFDD0zyx.com", std::nullopt},
      {"%ef%bf%bd", std::nullopt},
      {"\xFF.com", std::nullopt},                             // not UTF-8: U+FFFD
      {"\uFF05\uFF14\uFF11.com", std::nullopt},               // full-width "%41": maps to '%'
      {"%ef%bc%85%ef%bc%94%ef%bc%91.com", std::nullopt},
      {"\u2100.com", std::nullopt},                           // maps to "a/c"
  };
  expect_hosts(std::begin(cases), std::end(cases));
}

TEST(Url, RefusesInvalidInternationalNamesNamingTheReason) {
  const struct {
    std::string_view input, error;
  } cases[] = {
      {"http://\xFF/", "invalid international domain name: a character that no domain may hold"},
      {"http://a\xE2\x80\x8D" "b/", "invalid international domain name: a joiner where none may stand"},
      {"http://xn--a.\xC3\x9F/", "invalid international domain name: a label that is not valid Punycode"},
      {"http://\xD9\x8A" "a/", "invalid international domain name: a label that mixes writing directions"},
      {"http://%C2%AD/", "empty host"},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input);
    ASSERT_FALSE(url) << url->href();
    EXPECT_EQ(url.error(), c.error) << c.input;
  }
}

}  // namespace
}  // namespace sash
