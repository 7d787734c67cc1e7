#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "sash/util/url.hpp"

namespace sash {
namespace {

struct HrefCase {
  std::string_view input, base, href;  // base "" means none
};

Result<Url> parse_with(std::string_view input, std::string_view base) {
  if (base.empty()) return Url::parse(input);
  auto b = Url::parse(base);
  if (!b) return Error{"base: " + b.error()};
  return Url::parse(input, *b);
}

void expect_hrefs(std::initializer_list<HrefCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\" base \"" << c.base << "\"");
    const auto url = parse_with(c.input, c.base);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->href(), c.href);
    // A serialisation is a fixed point: parsing it again changes nothing.
    const auto again = Url::parse(url->href());
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->href(), c.href);
  }
}

TEST(Url, KeepsTheHostedAddressExactlyAndAddsTheRootPath) {
  expect_hrefs({
      {"http://app.vornaset.com/vornaset", "", "http://app.vornaset.com/vornaset"},
      {"http://sash.localhost", "", "http://sash.localhost/"},
      {"HTTP://App.Vornaset.COM/Vornaset", "", "http://app.vornaset.com/Vornaset"},
  });
}

TEST(Url, OmitsDefaultPorts) {
  expect_hrefs({
      {"https://example.com:443/", "", "https://example.com/"},
      {"https://example.com:0443/a", "", "https://example.com/a"},
      {"http://example.com:8080", "", "http://example.com:8080/"},
      {"ws://x:80/", "", "ws://x/"},
      {"wss://x:443/", "", "wss://x/"},
      {"ftp://x:21/", "", "ftp://x/"},
      {"http://x:443/", "", "http://x:443/"},  // another scheme's default is kept
      {"sc://x:80/", "", "sc://x:80/"},
      {"http://example.com:/", "", "http://example.com/"},
  });
}

TEST(Url, StripsSurroundingControlsAndEveryTabAndNewline) {
  expect_hrefs({
      {"  \t http://a/b \n ", "", "http://a/b"},
      {std::string_view("\0\x1F http://a/ \x01", 15), "", "http://a/"},
      {"ht\ntp://a/b\tc\rd", "", "http://a/bcd"},
  });
}

TEST(Url, ReadsSlashesAndBackslashesLeniently) {
  expect_hrefs({
      {"http:example.com/a", "", "http://example.com/a"},
      {"http:/example.com/a", "", "http://example.com/a"},
      {"http:///x", "", "http://x/"},
      {"http:\\\\example.com\\a\\b", "", "http://example.com/a/b"},
      {"http://example.com\\a\\b", "", "http://example.com/a/b"},
      {"sc://host/pa th\\x", "", "sc://host/pa%20th\\x"},  // only special schemes
  });
}

TEST(Url, SplitsUserinfoAtTheLastAtSign) {
  expect_hrefs({
      {"http://user:pass@host/", "", "http://user:pass@host/"},
      {"http://user@host/", "", "http://user@host/"},
      {"http://:pass@host/", "", "http://:pass@host/"},
      {"http://:@host/", "", "http://host/"},
      {"http://a@b@c/", "", "http://a%40b@c/"},
      {"http://a:b:c@d/", "", "http://a:b%3Ac@d/"},
      {"http://us er:p@ss@h/", "", "http://us%20er:p%40ss@h/"},
      {"sc://@x", "", "sc://x"},
      {"non-special://test:@test/x", "", "non-special://test@test/x"},
  });
}

TEST(Url, NormalisesDomainsAndIpv4Addresses) {
  expect_hrefs({
      {"http://%41.com/", "", "http://a.com/"},
      {"http://EXAMPLE.COM./", "", "http://example.com./"},
      {"http://xn--zca.com/", "", "http://xn--zca.com/"},
      {"http://XN--ZCA.com/", "", "http://xn--zca.com/"},
      // An ASCII domain is only lowered, even where its Punycode decodes to nothing valid.
      {"http://xn--/", "", "http://xn--/"},
      {"http://XN--a.b.c.xn--pokxncvks/", "", "http://xn--a.b.c.xn--pokxncvks/"},
      {"http://xn--ls8h=/", "", "http://xn--ls8h=/"},
      {"http://1.2.3.4/", "", "http://1.2.3.4/"},
      {"http://1.2.3.4./", "", "http://1.2.3.4/"},
      {"http://0x7f.1/", "", "http://127.0.0.1/"},
      {"http://2130706433/", "", "http://127.0.0.1/"},
      {"http://017700000001/", "", "http://127.0.0.1/"},
      {"http://0177.0.0.1/", "", "http://127.0.0.1/"},
      {"http://0x/", "", "http://0.0.0.0/"},
      {"http://1.2/", "", "http://1.0.0.2/"},
      {"http://4294967295/", "", "http://255.255.255.255/"},
      {"http://0xffffffff/", "", "http://255.255.255.255/"},
      {"http://%30/", "", "http://0.0.0.0/"},
      {"http://09.com/", "", "http://09.com/"},  // last label not a number: a domain
  });
}

TEST(Url, CompressesIpv6Addresses) {
  expect_hrefs({
      {"http://[::1]/", "", "http://[::1]/"},
      {"http://[::1]:8080/", "", "http://[::1]:8080/"},
      {"http://[0:0:0:0:0:0:0:1]/", "", "http://[::1]/"},
      {"http://[1:0:0:0:0:0:0:0]/", "", "http://[1::]/"},
      {"http://[1:0:0:2:0:0:0:3]/", "", "http://[1:0:0:2::3]/"},      // the longest run
      {"http://[1:0:0:2:0:0:3:4]/", "", "http://[1::2:0:0:3:4]/"},    // the first of equals
      {"http://[1:0:3:4:5:6:7:8]/", "", "http://[1:0:3:4:5:6:7:8]/"}, // never a single zero
      {"http://[1:2:3:4:5:6:7:8]/", "", "http://[1:2:3:4:5:6:7:8]/"},
      {"http://[::]/", "", "http://[::]/"},
      {"http://[ABCD::EF01]/", "", "http://[abcd::ef01]/"},
      {"http://[0001::]/", "", "http://[1::]/"},
      {"http://[::ffff:1.2.3.4]/", "", "http://[::ffff:102:304]/"},
      {"http://[1:2:3:4:5:6:1.2.3.4]/", "", "http://[1:2:3:4:5:6:102:304]/"},
      {"sc://[::1]/", "", "sc://[::1]/"},
      {"file://[::1]/", "", "file://[::1]/"},
  });
}

TEST(Url, ResolvesDotSegments) {
  expect_hrefs({
      {"http://a/b/c/./../../g", "", "http://a/g"},
      {"http://a/b/c/%2e%2E/d", "", "http://a/b/d"},
      {"http://a/b/c/%2e/d", "", "http://a/b/c/d"},
      {"http://a/b/c/.%2e/d", "", "http://a/b/d"},
      {"http://a/b/c/..", "", "http://a/b/"},
      {"http://a/b/c/.", "", "http://a/b/c/"},
      {"http://a/../..", "", "http://a/"},
      {"http://a/b/..%2f", "", "http://a/b/..%2f"},  // an encoded slash is no separator
      {"sc://h/..", "", "sc://h/"},
      {"sc://h/.//p", "", "sc://h//p"},
  });
}

TEST(Url, PercentEncodesEachComponentBySet) {
  expect_hrefs({
      {"http://a/b c/d\"e/f<g>/h`i/j{k}/l^m|n", "",
       "http://a/b%20c/d%22e/f%3Cg%3E/h%60i/j%7Bk%7D/l%5Em|n"},
      {"http://a/?b c\"d<e>f'g`h{i}", "", "http://a/?b%20c%22d%3Ce%3Ef%27g`h{i}"},
      {"sc://a/?b c\"d<e>f'g`h{i}", "", "sc://a/?b%20c%22d%3Ce%3Ef'g`h{i}"},  // "'" only if special
      {"http://a/#b c\"d<e>f'g`h{i}#j", "", "http://a/#b%20c%22d%3Ce%3Ef'g%60h{i}#j"},
      {"http://a/\x7F", "", "http://a/%7F"},
      {"http://a/\xC3\xA9?\xC3\xA9#\xC3\xA9", "", "http://a/%C3%A9?%C3%A9#%C3%A9"},
      {"http://a/\xFF?\xFE", "", "http://a/%EF%BF%BD?%EF%BF%BD"},  // not UTF-8: U+FFFD
      {"http://a/%zz%4", "", "http://a/%zz%4"},
      {"http://a/b??c", "", "http://a/b??c"},
      {"http://a?", "", "http://a/?"},
      {"http://a#", "", "http://a/#"},
      {"sc://a%20b/", "", "sc://a%20b/"},
      {"sc://\xC3\xB1/", "", "sc://%C3%B1/"},  // opaque hosts are encoded, not mapped
  });
}

TEST(Url, HandlesFileUrlsAndDriveLetters) {
  expect_hrefs({
      {"file://localhost/etc/passwd", "", "file:///etc/passwd"},
      {"file://LOCALHOST/x", "", "file:///x"},
      {"file:///C:/x/../..", "", "file:///C:/"},  // ".." never climbs above the drive
      {"file:///C|/x", "", "file:///C:/x"},
      {"file://C:/x", "", "file:///C:/x"},
      {"file:C:/x", "", "file:///C:/x"},
      {"file:c:\\foo\\bar.html", "", "file:///c:/foo/bar.html"},
      {"file://host/C:/x", "", "file://host/C:/x"},
      {"file:", "", "file:///"},
      {"file://", "", "file:///"},
      {"file:..", "", "file:///"},
      {"file://a.b/c", "", "file://a.b/c"},
      {"file:?q#f", "", "file:///?q#f"},
  });
}

TEST(Url, KeepsOpaquePathsAndNonSpecialSchemes) {
  expect_hrefs({
      {"mailto:someone@example.com?subject=hi", "", "mailto:someone@example.com?subject=hi"},
      {"javascript:alert(1)  ", "", "javascript:alert(1)"},
      {"data:text/plain,hi", "", "data:text/plain,hi"},
      {"about:blank", "", "about:blank"},
      {"blob:http://example.com/uuid", "", "blob:http://example.com/uuid"},
      {"A+b-C.d:X", "", "a+b-c.d:X"},
      {"sc:a b", "", "sc:a b"},
      {"sc:a ?q", "", "sc:a%20?q"},  // a path never ends in a bare space
      {"sc:a  #f", "", "sc:a %20#f"},
      {std::string_view("sc:\0\xC3\xA9", 6), "", "sc:%00%C3%A9"},
      {"sc:", "", "sc:"},
      {"sc:/", "", "sc:/"},
      {"sc://", "", "sc://"},
      {"sc://x", "", "sc://x"},
      {"sc://x:", "", "sc://x"},
      // Without a host, "//" opening the path would read back as a host.
      {"sc:/.//p", "", "sc:/.//p"},
      {"sc:/..//p", "", "sc:/.//p"},
      {"web+demo:/.//not-a-host/", "", "web+demo:/.//not-a-host/"},
  });
}

TEST(Url, ResolvesAgainstHierarchicalBases) {
  const std::string_view b = "http://a/b/c/d;p?q";
  expect_hrefs({
      {"", "http://a/b/c/d;p?q#f", "http://a/b/c/d;p?q"},
      {"g", b, "http://a/b/c/g"},
      {"./g", b, "http://a/b/c/g"},
      {"g/", b, "http://a/b/c/g/"},
      {"/g", b, "http://a/g"},
      {"//g", b, "http://g/"},
      {"?y", b, "http://a/b/c/d;p?y"},
      {"g?y", b, "http://a/b/c/g?y"},
      {"#s", b, "http://a/b/c/d;p?q#s"},
      {"g?y#s", b, "http://a/b/c/g?y#s"},
      {";x", b, "http://a/b/c/;x"},
      {".", b, "http://a/b/c/"},
      {"./", b, "http://a/b/c/"},
      {"..", b, "http://a/b/"},
      {"../g", b, "http://a/b/g"},
      {"../..", b, "http://a/"},
      {"../../../../g", b, "http://a/g"},
      {"/./g", b, "http://a/g"},
      {"/../g", b, "http://a/g"},
      {"g.", b, "http://a/b/c/g."},
      {"..g", b, "http://a/b/c/..g"},
      {"g/../h", b, "http://a/b/c/h"},
      {"http:g", b, "http://a/b/c/g"},  // same special scheme: still relative
      {"http:/g", b, "http://a/g"},
      {"https:g", b, "https://g/"},
      {"\\\\x\\y", "http://a/b/c", "http://x/y"},
      {"/\\x/y", "http://a/b/c", "http://x/y"},
      {"//x:8080/y", "http://a/b", "http://x:8080/y"},
      {"//user@x/y", "https://a/b", "https://user@x/y"},
      {"%2e%2E/x", "http://a/b/c/", "http://a/b/x"},
      {"x", "http://[::1]:81/a/b", "http://[::1]:81/a/x"},
      {"main.js", "sash://localhost/index.html", "sash://localhost/main.js"},
      {"styles.css", "http://sash.localhost", "http://sash.localhost/styles.css"},
      {"a:b", "http://x/", "a:b"},
      {"http:", "http://x/a?b", "http://x/a?b"},
      {"x", "sc://h/a/b", "sc://h/a/x"},
      {"../x", "sc://h/a/b", "sc://h/x"},
      {"x", "sc://h", "sc://h/x"},
      {"\\x", "sc://h/a/b", "sc://h/a/\\x"},
      {"../../../x", "sc:/a/b", "sc:/x"},
  });
}

TEST(Url, ResolvesAgainstOpaqueAndFileBases) {
  expect_hrefs({
      {"#x", "mailto:a", "mailto:a#x"},
      {"#f", "sc:a?q", "sc:a?q#f"},
      {"C:/x", "file:///D:/y/z", "c:/x"},  // "C:" is a scheme here
      {"/x", "file:///D:/y/z", "file:///D:/x"},
      {"x", "file:///D:/y/z", "file:///D:/y/x"},
      {"..", "file:///D:/", "file:///D:/"},
      {"//h/x", "file:///D:/y", "file://h/x"},
      {"/C|/x", "file:///D:/y", "file:///C:/x"},
      {"C|", "file:///D:/y", "file:///C:"},
      {"C|x", "file:///D:/y/z", "file:///D:/y/C|x"},  // not a drive letter
      {"?q", "file://h/a/b?p", "file://h/a/b?q"},
      {"file:", "file://h/a/b?q#f", "file://h/a/b?q"},
  });
}

struct Components {
  std::string_view input;
  std::string_view scheme, username, password;
  bool has_host;
  std::string_view host;
  std::optional<std::uint16_t> port;
  std::string_view path;
  std::optional<std::string_view> query, fragment;
  bool special;
  std::string_view origin;
};

TEST(Url, ExposesEachComponent) {
  const auto none = std::nullopt;
  const Components cases[] = {
      {"http://app.vornaset.com/vornaset", "http", "", "", true, "app.vornaset.com", none,
       "/vornaset", none, none, true, "http://app.vornaset.com"},
      {"http://sash.localhost", "http", "", "", true, "sash.localhost", none, "/", none, none,
       true, "http://sash.localhost"},
      {"https://user:pa%20ss@Example.COM:8443/a/b?x=1&y#frag", "https", "user", "pa%20ss", true,
       "example.com", 8443, "/a/b", "x=1&y", "frag", true, "https://example.com:8443"},
      {"http://h:80/?#", "http", "", "", true, "h", none, "/", "", "", true, "http://h"},
      {"http://a/b#c#d", "http", "", "", true, "a", none, "/b", none, "c#d", true, "http://a"},
      {"ws://[::1]:8080/s", "ws", "", "", true, "[::1]", 8080, "/s", none, none, true,
       "ws://[::1]:8080"},
      {"ftp://f/x", "ftp", "", "", true, "f", none, "/x", none, none, true, "ftp://f"},
      {"file:///C:/x", "file", "", "", true, "", none, "/C:/x", none, none, true, "null"},
      {"mailto:x?y", "mailto", "", "", false, "", none, "x", "y", none, false, "null"},
      {"sc://h", "sc", "", "", true, "h", none, "", none, none, false, "null"},
      {"sc:/.//p", "sc", "", "", false, "", none, "//p", none, none, false, "null"},
      {"sash://localhost/index.html", "sash", "", "", true, "localhost", none, "/index.html",
       none, none, false, "null"},
      {"blob:https://a.com:8443/uuid", "blob", "", "", false, "", none, "https://a.com:8443/uuid",
       none, none, false, "https://a.com:8443"},
      {"blob:sc://a/uuid", "blob", "", "", false, "", none, "sc://a/uuid", none, none, false,
       "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto url = Url::parse(c.input);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->username(), c.username);
    EXPECT_EQ(url->password(), c.password);
    EXPECT_EQ(url->has_host(), c.has_host);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->path(), c.path);
    EXPECT_EQ(url->query(), c.query);
    EXPECT_EQ(url->fragment(), c.fragment);
    EXPECT_EQ(url->special(), c.special);
    EXPECT_EQ(url->origin(), c.origin);
  }
}

TEST(Url, RefusesInvalidInputNamingTheProblem) {
  const struct {
    std::string_view input, base, error;
  } cases[] = {
      {"", "", "relative URL without a base"},
      {"app.vornaset.com/vornaset", "", "relative URL without a base"},
      {"//x/y", "", "relative URL without a base"},
      {"x", "mailto:a", "relative URL against a base with an opaque path"},
      {"", "mailto:a?q#f", "relative URL against a base with an opaque path"},
      {"http://", "", "empty host"},
      {"http://user@/x", "", "empty host"},
      {"http://user:pass@", "", "empty host"},
      {"http://:80/", "", "empty host"},
      {"sc://:80/", "", "empty host"},
      {"https:", "http://x/", "empty host"},
      {"http://a:b/", "", "invalid port number"},
      {"http://a:8 0/", "", "invalid port number"},
      {"http://a:-1/", "", "invalid port number"},
      {"http://a:65536/", "", "port number out of range"},
      {"http://a:99999999999999999999999/", "", "port number out of range"},
      {"http://[::1/", "", "unclosed IPv6 address"},
      {"http://[::1]x/", "", "unclosed IPv6 address"},
      {"file://[/", "", "unclosed IPv6 address"},
      {"http://[]/", "", "invalid IPv6 address"},
      {"http://[:1]/", "", "invalid IPv6 address"},
      {"http://[1:]/", "", "invalid IPv6 address"},
      {"http://[1::2::3]/", "", "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7:8:9]/", "", "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7]/", "", "invalid IPv6 address"},
      {"http://[12345::]/", "", "invalid IPv6 address"},
      {"http://[::ffff:1.2.3]/", "", "invalid IPv6 address"},
      {"http://[::ffff:1.2.3.4.5]/", "", "invalid IPv6 address"},
      {"http://[::ffff:01.2.3.4]/", "", "invalid IPv6 address"},
      {"http://[::ffff:256.2.3.4]/", "", "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7:1.2.3.4]/", "", "invalid IPv6 address"},
      {"http://[www.example.com]/", "", "invalid IPv6 address"},
      {"sc://[1::2::3]/", "", "invalid IPv6 address"},
      {"http://1.2.3.4.5/", "", "invalid IPv4 address"},
      {"http://256.0.0.1/", "", "invalid IPv4 address"},
      {"http://1.2.65536/", "", "invalid IPv4 address"},
      {"http://4294967296/", "", "invalid IPv4 address"},
      {"http://0x100000000/", "", "invalid IPv4 address"},
      {"http://999999999999999999999999/", "", "invalid IPv4 address"},
      {"http://08/", "", "invalid IPv4 address"},
      {"http://1..2/", "", "invalid IPv4 address"},
      {"http://foo.0x4/", "", "invalid IPv4 address"},
      {"http://a b/", "", "forbidden character in host"},
      {"http://a%20b/", "", "forbidden character in host"},
      {"http://a<b/", "", "forbidden character in host"},
      {"http://a^b/", "", "forbidden character in host"},
      {"http://a|b/", "", "forbidden character in host"},
      {"http://a%/", "", "forbidden character in host"},
      {"http://ex%2fample.com/", "", "forbidden character in host"},
      {"http://a%00b/", "", "forbidden character in host"},
      {"file://a b/", "", "forbidden character in host"},
      {"sc://a b/", "", "forbidden character in host"},
      {"sc://a<b/", "", "forbidden character in host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\" base \"" << c.base << "\"");
    const auto url = parse_with(c.input, c.base);
    ASSERT_FALSE(url) << url->href();
    EXPECT_EQ(url.error(), c.error);
  }
}

TEST(Url, EmptyBaseMeansNoBase) {
  const auto url = Url::parse("/x", Url{});
  ASSERT_FALSE(url);
  EXPECT_EQ(url.error(), "relative URL without a base");
}

// Any bytes at all: no crash, and whatever parses serialises to a fixed point
// with the same components. Biased towards the bytes the parser branches on.
TEST(Url, AnyBytesParseToAFixedPointOrAnError) {
  static constexpr std::string_view kPieces[] = {
      "http:", "https:", "file:", "sc:", "//", "/", "\\", ".", "..", "%2e", "%2E", "@", ":",
      "[", "]", "::", "?", "#", "a", "B", "0", "0x", "1", "9", "C:", "c|", "xn--", "localhost",
      " ", "\t", "%", "%41", "\xC3\xA9", "\xFF", std::string_view("\0", 1), "\x7F", "|", "^"};
  const Url bases[] = {*Url::parse("http://u:p@a:81/b/c?q#f"), *Url::parse("file:///C:/d/e"),
                       *Url::parse("sc://h/p/q"), *Url::parse("sc:/p/q"),
                       *Url::parse("mailto:x")};
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    const int pieces = static_cast<int>(rng() % 12);
    for (int i = 0; i < pieces; ++i) {
      if (rng() % 5 == 0) input += static_cast<char>(rng() % 256);
      else input += kPieces[rng() % std::size(kPieces)];
    }
    const Url* base = rng() % 2 ? &bases[rng() % std::size(bases)] : nullptr;
    const auto url = base ? Url::parse(input, *base) : Url::parse(input);
    if (!url) {
      EXPECT_FALSE(url.error().empty());
      continue;
    }
    const auto again = Url::parse(url->href());
    ASSERT_TRUE(again) << url->href() << ": " << again.error();
    ASSERT_EQ(again->href(), url->href());
    EXPECT_EQ(again->host(), url->host()) << url->href();
    EXPECT_EQ(again->path(), url->path()) << url->href();
    EXPECT_EQ(again->query(), url->query()) << url->href();
    EXPECT_EQ(again->port(), url->port()) << url->href();
    // Resolving "" against a URL gives it back without its fragment.
    const auto self = Url::parse("", *url);
    if (self) {
      EXPECT_EQ(self->href(), url->href().substr(0, url->href().find('#')));
    }
  }
}

}  // namespace
}  // namespace sash
