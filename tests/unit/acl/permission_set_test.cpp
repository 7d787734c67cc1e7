/*
 * Looks up commands for given windows, web views and callers and compares the returned grants with
 * the expected ones. The first tests read the tables compiled into the program, so they change
 * with its manifests and capabilities. The later ones fill small tables by hand and move them into
 * a PermissionSet, which isolates the lookup rules from the generated data. An empty result means
 * the call is refused; otherwise whole grants are compared, so context, patterns, scope id and
 * order all count.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sash/acl/acl.hpp"
#include "sash/generated.hpp"

namespace {

using sash::CallingContext;
using sash::ExecutionContext;
using sash::Glob;
using sash::Grant;

// Parses the address first, so the caller carries the same serialised form that remote patterns
// are matched against. EXPECT is used because ASSERT cannot appear in a function that returns a
// value.
CallingContext remote(const char* address) {
  auto url = sash::Url::parse(address);
  EXPECT_TRUE(url.ok()) << address;
  return CallingContext::remote(url.value());
}

// ---- Vornaset's compiled-in set ----------------------------------------------

struct LookupCase {
  const char* caller;  // "local" or a page address
  const char* window;
  const char* webview;
  const char* command;
  bool granted;
};

// GoogleTest prints the parameter with this operator when a case fails. It must stay in the
// namespace of LookupCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const LookupCase& c) {
  return out << c.caller << " in " << c.window << "/" << c.webview << " calls " << c.command;
}

class VornasetLookup : public testing::TestWithParam<LookupCase> {};

// Each case builds its own set from the compiled-in tables, so no case depends on another.
TEST_P(VornasetLookup, GrantsCoreAndOpenerDefaultsToLocalMainPagesOnly) {
  const LookupCase& c = GetParam();
  const sash::PermissionSet set(sash::generated::acl_tables());
  // The conversion to std::string matters: comparing two const char pointers would compare
  // addresses, not text.
  const CallingContext caller = std::string(c.caller) == "local" ? CallingContext::local() : remote(c.caller);
  const auto grants = set.lookup(c.command, c.window, c.webview, caller);
  if (c.granted) {
    // The scope id stays empty even for the opener's commands, because the opener's scope belongs
    // to its area and not to single grants. A second matching entry would fail the comparison too.
    const Grant expected{ExecutionContext::local(), {Glob("main")}, {}, std::nullopt};
    EXPECT_EQ(grants, std::vector<Grant>{expected});
  } else {
    EXPECT_TRUE(grants.empty());
  }
}

// The granted rows come first. Many refused rows change one part of a granted call, such as "main
// " with a trailing blank, so a failure points to the rule that slipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, VornasetLookup,
    testing::Values(
        LookupCase{"local", "main", "main", "plugin:window|title", true},
        LookupCase{"local", "main", "main", "plugin:opener|open_url", true},
        LookupCase{"local", "main", "main", "plugin:opener|reveal_item_in_dir", true},
        LookupCase{"local", "main", "main", "plugin:tray|new", true},
        LookupCase{"local", "main", "other", "plugin:window|title", true},  // the window pattern suffices
        // The hosted application is remote: nothing at all.
        LookupCase{"http://app.vornaset.com/", "main", "main", "plugin:window|title", false},
        LookupCase{"http://app.vornaset.com/", "main", "main", "plugin:opener|open_url", false},
        LookupCase{"https://app.vornaset.com/vornaset", "main", "main", "plugin:app|version", false},
        LookupCase{"sash://localhost/", "main", "main", "plugin:window|title", false},  // remote stays remote
        // In the catalogue but not in the default sets.
        LookupCase{"local", "main", "main", "plugin:window|set_title", false},
        LookupCase{"local", "main", "main", "plugin:window|close", false},
        LookupCase{"local", "main", "main", "plugin:window|start_dragging", false},
        LookupCase{"local", "main", "main", "plugin:webview|print", false},
        LookupCase{"local", "main", "main", "plugin:opener|open_path", false},
        // Window labels must be "main" exactly.
        LookupCase{"local", "Main", "main", "plugin:window|title", false},
        LookupCase{"local", "MAIN", "main", "plugin:window|title", false},
        LookupCase{"local", "main ", "main", "plugin:window|title", false},
        LookupCase{"local", "main2", "main", "plugin:window|title", false},
        LookupCase{"local", "", "main", "plugin:window|title", false},
        LookupCase{"local", "other", "main", "plugin:window|title", false},  // a web view label is no window label
        // Keys are matched exactly.
        LookupCase{"local", "main", "main", "plugin:window|Title", false},
        LookupCase{"local", "main", "main", "plugin:window|title|x", false},
        LookupCase{"local", "main", "main", "plugin:Window|title", false},
        LookupCase{"local", "main", "main", "window|title", false},
        LookupCase{"local", "main", "main", "greet", false},
        LookupCase{"http://app.vornaset.com/", "main", "main", "greet", false}));

TEST(VornasetPermissionSet, HasNoApplicationManifest) {
  const sash::PermissionSet set(sash::generated::acl_tables());
  EXPECT_FALSE(set.has_app_manifest());
  // Without a manifest for the application, the lookup of its area scope gives no value, which
  // differs from a scope with empty lists.
  EXPECT_FALSE(set.area_scope(sash::app_acl_key).has_value());
}

TEST(VornasetPermissionSet, OnlyTheOpenerHasAnAreaScope) {
  const sash::PermissionSet set(sash::generated::acl_tables());
  const auto opener = set.area_scope("opener");
  // Fatal, as are the checks of the size, because the following lines dereference the optional and
  // index up to element 3.
  ASSERT_TRUE(opener.has_value());
  ASSERT_EQ(opener->allow.size(), 4u);
  EXPECT_EQ(opener->allow[0], sash::Json::object({{"url", "mailto:*"}}));
  EXPECT_EQ(opener->allow[3], sash::Json::object({{"url", "https://*"}}));
  EXPECT_TRUE(opener->deny.empty());
  for (const char* area : {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window", ""})
    EXPECT_FALSE(set.area_scope(area).has_value()) << area;
  // Ids without an entry give no value; here even the lowest ones have none, so no compiled-in
  // command carries a scope of its own.
  EXPECT_FALSE(set.command_scope(0).has_value());
  EXPECT_FALSE(set.command_scope(1).has_value());
}

// ---- Lookup rules on tables of our own --------------------------------------

Grant local_in(std::vector<Glob> windows, std::vector<Glob> webviews = {}) {
  // No scope id is set, so these grants differ only in context and label patterns.
  return Grant{ExecutionContext::local(), std::move(windows), std::move(webviews), std::nullopt};
}

// The url is a glob pattern, not an address to parse, and with no web view patterns the entry can
// match by window label alone.
Grant remote_in(const char* url, std::vector<Glob> windows) {
  return Grant{ExecutionContext::remote(url), std::move(windows), {}, std::nullopt};
}

// Four entries under one key show that lookup collects every match instead of stopping at the
// first, and keeps the order of the table.
TEST(PermissionSetLookup, KeepsEveryMatchingEntryInTableOrder) {
  sash::AclTables t;
  const Grant a = local_in({Glob("main")});
  const Grant b = remote_in("https://*.example.com/*", {Glob("*")});
  // Either list is enough: this entry fits window "win-1" with any web view, and web view "view-7"
  // in any window.
  const Grant c = local_in({Glob("win-?")}, {Glob("view-[0-9]")});
  const Grant d = local_in({Glob("ma*")});
  // The list copies the grants, so a to d remain usable as expected values after the table is
  // moved into the set.
  t.allow["plugin:x|y"] = {a, b, c, d};
  const sash::PermissionSet set(std::move(t));

  // Entry a matches exactly and d through "ma*"; b is skipped as remote, and c fits neither label.
  EXPECT_EQ(set.lookup("plugin:x|y", "main", "main", CallingContext::local()), (std::vector<Grant>{a, d}));
  EXPECT_EQ(set.lookup("plugin:x|y", "win-1", "view-x", CallingContext::local()), (std::vector<Grant>{c}));
  EXPECT_EQ(set.lookup("plugin:x|y", "other", "view-7", CallingContext::local()), (std::vector<Grant>{c}));
  // Now b alone applies: "*" takes "app" and the last "*" takes "page". The local entries a and d
  // fit the window but not the caller.
  EXPECT_EQ(set.lookup("plugin:x|y", "main", "main", remote("https://app.example.com/page")),
            (std::vector<Grant>{b}));
  // The pattern needs a dot before "example.com", so the bare domain is not covered by its
  // subdomain pattern.
  EXPECT_TRUE(set.lookup("plugin:x|y", "main", "main", remote("https://example.com/")).empty());
  EXPECT_TRUE(set.lookup("plugin:x|y", "main", "main", remote("http://app.example.com/")).empty());
  EXPECT_TRUE(set.lookup("plugin:x|y", "other", "other", CallingContext::local()).empty());
}

// A pattern without wildcards covers exactly one address, which shows that matching uses the full
// text and not a prefix.
TEST(PermissionSetLookup, RemotePatternsSeeTheWholeSerialisedAddress) {
  sash::AclTables t;
  t.allow["plugin:x|y"] = {remote_in("http://app.test/", {Glob("main")})};
  const sash::PermissionSet set(std::move(t));
  // The parser's serialisation is what is matched: "HTTP://APP.TEST" becomes "http://app.test/".
  EXPECT_EQ(set.lookup("plugin:x|y", "main", "", remote("HTTP://APP.TEST")).size(), 1u);
  // The path "/a" leaves an unmatched "a" after the pattern ends, so the entry does not apply.
  EXPECT_TRUE(set.lookup("plugin:x|y", "main", "", remote("http://app.test/a")).empty());
  EXPECT_TRUE(set.lookup("plugin:x|y", "main", "", CallingContext::local()).empty());
}

// A deny entry is compared by context alone; its window and web view patterns do not narrow it.
TEST(PermissionSetLookup, DenyEntryOfTheCallersContextRefusesWhateverTheLabels) {
  sash::AclTables t;
  // Both contexts are allowed in every window, so an empty result below can only come from the
  // deny entry.
  t.allow["plugin:x|y"] = {local_in({Glob("*")}), remote_in("*", {Glob("*")})};
  t.deny["plugin:x|y"] = {local_in({Glob("settings")})};
  const sash::PermissionSet set(std::move(t));
  // The deny entry names just "settings", yet window "main" is refused as well, since the local
  // context already matches.
  EXPECT_TRUE(set.lookup("plugin:x|y", "main", "main", CallingContext::local()).empty());
  EXPECT_TRUE(set.lookup("plugin:x|y", "settings", "settings", CallingContext::local()).empty());
  // The deny entry is local: remote callers still get the remote grant.
  EXPECT_EQ(set.lookup("plugin:x|y", "main", "main", remote("https://a.test/")).size(), 1u);
}

// Three ways to have no grant: a key that is only denied, a key with an empty allow list, and a
// key in neither table. Each gives an empty list, not an error.
TEST(PermissionSetLookup, DenyWithoutAllowAndUnknownKeysGiveNothing) {
  sash::AclTables t;
  t.deny["plugin:x|z"] = {local_in({Glob("main")})};
  t.allow["plugin:x|y"] = {};
  const sash::PermissionSet set(std::move(t));
  EXPECT_TRUE(set.lookup("plugin:x|z", "main", "main", CallingContext::local()).empty());
  EXPECT_TRUE(set.lookup("plugin:x|y", "main", "main", CallingContext::local()).empty());
  EXPECT_TRUE(set.lookup("plugin:x|w", "main", "main", CallingContext::local()).empty());
}

TEST(PermissionSetLookup, ScopesAndApplicationManifestAreReadAsStored) {
  sash::AclTables t;
  // An empty manifest is enough: the presence of this key in the catalogue decides whether there
  // is an application manifest.
  t.catalogue[std::string(sash::app_acl_key)] = {};
  // Command scopes are found by their id, not by position, so a single entry under 7 is valid and
  // 8 finds nothing.
  t.command_scopes[7] = sash::Scope{{sash::Json("a")}, {sash::Json("b")}};
  t.area_scopes[std::string(sash::app_acl_key)] = sash::Scope{{sash::Json(1)}, {}};
  const sash::PermissionSet set(std::move(t));
  EXPECT_TRUE(set.has_app_manifest());
  EXPECT_EQ(set.command_scope(7), (sash::Scope{{sash::Json("a")}, {sash::Json("b")}}));
  EXPECT_FALSE(set.command_scope(8).has_value());
  EXPECT_EQ(set.area_scope(sash::app_acl_key), (sash::Scope{{sash::Json(1)}, {}}));
}

}  // namespace
