// The hosts the engine may send the user's Kerberos ticket to, as its network
// library reads them: exactly the configured ones, never more.
#include <gtest/gtest.h>

#include "sash/browser/single_sign_on.hpp"
#include "sash/util/host_name.hpp"

namespace {

TEST(HostName, KeepsHostsAsTheUrlParserWritesThem) {
  struct Case {
    const char* entry;
    const char* host;  // nullptr: refused
  } cases[] = {
      {"intranet.example.com", "intranet.example.com"},
      {"Intranet.EXAMPLE.com", "intranet.example.com"},
      {"bücher.example", "xn--bcher-kva.example"},
      {"localhost", "localhost"},
      {"10.1.2.3", "10.1.2.3"},
      {".example.com", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"..example.com", nullptr},
      {"example.com.", nullptr},
      {"a..b", nullptr},
      {"*.example.com", nullptr},
      {"https://example.com", nullptr},
      {"example.com:8443", nullptr},
      {"example.com/app", nullptr},
      {"user@example.com", nullptr},
      {"a.example,b.example", nullptr},
      {"exa mple.com", nullptr},
      {"[::1]", nullptr},
      {"exa%00mple", nullptr},
  };
  for (const auto& c : cases) {
    const auto host = sash::host_name(c.entry);
    if (c.host) {
      ASSERT_TRUE(host) << c.entry << ": " << host.error();
      EXPECT_EQ(*host, c.host) << c.entry;
    } else {
      ASSERT_FALSE(host) << c.entry << " became " << *host;
      EXPECT_TRUE(host.error().starts_with(std::string("\"") + c.entry + "\" is ")) << host.error();
    }
  }
}

TEST(HostName, ADomainSuffixIsRefusedWithWhatToWriteInstead) {
  EXPECT_EQ(sash::host_name(".example.com").error(),
            "\".example.com\" is a domain suffix: list each host by its full name, such as \"intranet.example.com\"");
}

TEST(NegotiateTrustedUris, EachHostOverBothSchemesAndNothingElse) {
  EXPECT_EQ(sash::negotiate_trusted_uris({"intranet.example.com", "Wiki.Example.com"}),
            "https://intranet.example.com,http://intranet.example.com,https://wiki.example.com,http://wiki.example.com");
  // Unset or empty, the library trusts every https server: the value stands
  // for none with a scheme that no request has.
  EXPECT_EQ(sash::negotiate_trusted_uris({}), "sash-single-sign-on-off:");
  // A record made by hand cannot slip another entry in.
  EXPECT_EQ(sash::negotiate_trusted_uris({"a.example,https://evil.example", "*", ".example"}), "sash-single-sign-on-off:");
  EXPECT_EQ(sash::negotiate_trusted_uris({"evil.example:80,x", "B.example"}), "https://b.example,http://b.example");
}

}  // namespace

namespace {

TEST(SingleSignOnFailed, OnlyAListedHostsRefusalThatOffersNegotiate) {
  const std::vector<std::string> hosts = {"intranet.example.com"};
  struct Case {
    int status;
    const char* challenges;
    const char* host;
    bool failed;
  } cases[] = {
      {401, "Negotiate", "intranet.example.com", true},
      {401, "negotiate", "intranet.example.com", true},
      {401, "Basic realm=\"Intranet\", Negotiate", "intranet.example.com", true},
      {401, "Negotiate, Basic realm=\"Intranet\"", "intranet.example.com", true},
      {401, "Basic realm=\"Intranet\"", "intranet.example.com", false},
      {401, "NegotiateX", "intranet.example.com", false},
      {401, "", "intranet.example.com", false},
      {200, "Negotiate", "intranet.example.com", false},
      {407, "Negotiate", "intranet.example.com", false},
      {401, "Negotiate", "other.example.com", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sash::single_sign_on_failed(c.status, c.challenges, c.host, hosts), c.failed)
        << c.status << " " << c.challenges << " " << c.host;
}

}  // namespace
