// Single sign-on with the user's Kerberos ticket (HTTP "Negotiate") against a
// realm, a KDC and a web server the test starts: the ticket goes to the hosts
// the application lists and to no other, whatever the environment says.
#include <gtest/gtest.h>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/kerberos_realm.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"

namespace e2e::single_sign_on_test {
namespace {

using namespace std::chrono_literals;

// The server's lines since `from` (its standard output so far).
std::string lines_since(const Process& server, std::size_t from) { return server.stdout_text().substr(from); }

TEST(SingleSignOn, TheTicketGoesToListedHostsOnlyAndWithoutOneTheServersPageShows) {
  KerberosRealm realm;
  const auto& dir = realm.folder();
  const auto service_keys = dir / "http.keytab", user_keys = dir / "alice.keytab";
  // Every host a case opens has its service principal, so a ticket sent
  // where none should go would be accepted and seen.
  for (const char* host : {"intranet.example.test", "wiki.corp.example.test", "other.example.test"})
    realm.add_principal(std::string("HTTP/") + host, service_keys);
  realm.add_principal("alice", user_keys);
  const auto ticket = dir / "alice.ccache";
  realm.sign_in("alice", user_keys, ticket);

  auto server_env = realm.env();
  server_env["KRB5_KTNAME"] = service_keys.string();
  Process server({"/usr/bin/python3", NEGOTIATE_SERVER_SCRIPT}, server_env);
  std::string port;
  ASSERT_TRUE(eventually([&] {
    const std::string out = server.stdout_text();
    if (!out.starts_with("listening ") || out.find('\n') == std::string::npos) return false;
    port = out.substr(10, out.find('\n') - 10);
    return true;
  })) << server.stderr_text();

  Display display;
  struct Case {
    const char* what;
    std::string listed;   // --single-sign-on-hosts
    bool has_ticket;
    std::string host;     // the hosted application's host
    bool signed_in;
    bool says_why;        // the window's own words: not signed in, and what to do
  } cases[] = {
      {"a listed host, with a ticket", "intranet.example.test", true, "intranet.example.test", true, false},
      {"the second listed host", "intranet.example.test,wiki.corp.example.test", true, "wiki.corp.example.test", true,
       false},
      {"a host not listed", "intranet.example.test,wiki.corp.example.test", true, "other.example.test", false, false},
      {"nothing listed, though the environment lists it", "", true, "intranet.example.test", false, false},
      {"a listed host, without a ticket", "intranet.example.test", false, "intranet.example.test", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Where the window's words are read, a bus of the program's own. (When
    // they are not shown is the core's to decide: its unit tests.)
    std::optional<SessionBus> bus;
    std::optional<AccessibilityBus> accessibility;
    if (c.says_why) accessibility.emplace(bus.emplace());
    const std::size_t from = server.stdout_text().size();
    TempDir profile;
    // The server is the proxy too: the hosts need no name service.
    ShellOptions options{"http://" + c.host + "/", profile.path()};
    options.extra_args = {"--proxy", "http://127.0.0.1:" + port};
    if (!c.listed.empty()) options.extra_args.insert(options.extra_args.end(), {"--single-sign-on-hosts", c.listed});
    options.env = realm.env();
    options.env["KRB5CCNAME"] = "FILE:" + (c.has_ticket ? ticket : profile.path() / "no-ticket").string();
    // What a user's environment may say is never more than the application lists.
    options.env["SOUP_GSSAPI_TRUSTED_URIS"] = "http://" + c.host;
    if (bus) options.session_bus = bus->address();
    auto shell = start_shell(&display, options);

    // The page shown reports itself: signed in, or the server's sign-in page.
    ASSERT_TRUE(eventually([&] { return lines_since(server, from).find("report " + c.host) != std::string::npos; }, 90s))
        << "server saw:\n" << lines_since(server, from) << "program:\n" << shell->stderr_text();
    const std::string seen = lines_since(server, from);
    EXPECT_NE(seen.find("report " + c.host + " " + (c.signed_in ? "signed-in alice@EXAMPLE.TEST" : "login")),
              std::string::npos) << seen;
    EXPECT_NE(seen.find("challenged " + c.host), std::string::npos) << seen;
    if (c.signed_in) {
      EXPECT_NE(seen.find("signed-in " + c.host + " alice@EXAMPLE.TEST"), std::string::npos) << seen;
    } else {
      // The sign-in page comes after the engine's last word on the 401: had a
      // token been sent, the server would have said so before it.
      EXPECT_EQ(seen.find("signed-in "), std::string::npos) << seen;
      EXPECT_EQ(seen.find("refused "), std::string::npos) << seen;
    }
    // The bar is set when the page commits, before its script reports.
    const std::string heading = "You are not signed in with your company account";
    if (c.says_why) {
      const AccessibleTree tree(*bus, shell->pid());
      EXPECT_TRUE(eventually([&] { return tree.shows("label", heading); }, 30s)) << testing::PrintToString(tree.names("label"));
      EXPECT_TRUE(tree.shows("label", c.host + " signs you in with your company account's Kerberos ticket, and this "
                                               "computer has no ticket it accepts. Sign in to your company account "
                                               "on this computer again (for instance with kinit), then press Try Again."))
          << testing::PrintToString(tree.names("label"));
      // What the words say to do: sign in, then Try Again.
      realm.sign_in("alice", user_keys, profile.path() / "no-ticket");
      const std::size_t again = server.stdout_text().size();
      ASSERT_TRUE(tree.press("Try Again"));
      EXPECT_TRUE(eventually([&] {
        return lines_since(server, again).find("report " + c.host + " signed-in alice@EXAMPLE.TEST") != std::string::npos;
      }, 30s)) << lines_since(server, again) << shell->stderr_text();
      EXPECT_TRUE(eventually([&] { return !tree.shows("label", heading); }, 30s));
    }
  }
}

}  // namespace
}  // namespace e2e::single_sign_on_test
