// Tables generated from the fixture folder: remote capabilities, deny
// permissions, scoped commands, further sets and application commands.
#include <gtest/gtest.h>

#include "sash/acl/acl.hpp"
#include "sash/generated.hpp"

namespace {

using sash::ExecutionContext;
using sash::Glob;
using sash::Grant;
using sash::Json;

const sash::AclTables& tables() { return sash::generated::acl_tables(); }

// What the local capability should produce: a caller matches by window "main" or "aux-*", or by
// web view "panel". It has no scope id, so tests add one where a scoped permission is expected.
const Grant local_entry{ExecutionContext::local(), {Glob("main"), Glob("aux-*")}, {Glob("panel")}, std::nullopt};
// The remote counterpart lists window "main" alone and no web view pattern.
const Grant remote_entry{ExecutionContext::remote("https://*.example.com/*"), {Glob("main")}, {}, std::nullopt};

TEST(GeneratedFixture, CatalogueKeepsManifestsSetsAndDerivedPermissions) {
  // Fatal on purpose: the lookups below use at(), which throws when a key is absent.
  ASSERT_EQ(tables().catalogue.size(), 2u);
  const sash::AreaManifest& thing = tables().catalogue.at("thing");
  // This count changes whenever the fixture's manifest gains or loses a permission, derived ones
  // included.
  EXPECT_EQ(thing.permissions.size(), 8u);
  EXPECT_EQ(thing.permissions.at("deny-erase").deny_commands, std::vector<std::string>{"erase"});
  const sash::Permission& scoped = thing.permissions.at("read-scoped");
  EXPECT_EQ(scoped.allow_commands, std::vector<std::string>{"read"});
  EXPECT_EQ(scoped.scope_allow, std::vector<Json>{Json::object({{"path", "/a/*"}})});
  EXPECT_EQ(scoped.scope_deny, std::vector<Json>{Json::object({{"path", "/a/secret"}})});
  const sash::PermissionGroup& writer = thing.sets.at("writer");
  EXPECT_EQ(writer.description, "Write, never erase");
  EXPECT_EQ(writer.permissions, (std::vector<std::string>{"allow-write", "deny-erase"}));
  EXPECT_EQ(thing.default_set.permissions, std::vector<std::string>{"allow-read"});
  EXPECT_EQ(tables().catalogue.at("__app-acl__").permissions.size(), 2u);
}

// Comparing whole vectors pins the order and number of entries as well as their content.
TEST(GeneratedFixture, EachCapabilityAddsOneEntryPerContextOnce) {
  // read: plain from the local default set, scoped from read-scoped, and the
  // remote capability reaching allow-read twice adds it once.
  Grant scoped_local = local_entry;
  // The only difference from the plain entry; the id is the key under which command_scopes holds
  // the values of "read-scoped".
  scoped_local.scope_id = 1;
  // Three entries in this order: a second copy of the remote one would make four and fail.
  EXPECT_EQ(tables().allow.at("plugin:thing|read"), (std::vector<Grant>{local_entry, scoped_local, remote_entry}));
  EXPECT_EQ(tables().allow.at("plugin:thing|write"), std::vector<Grant>{local_entry});
  EXPECT_EQ(tables().deny.at("plugin:thing|erase"), std::vector<Grant>{local_entry});
  EXPECT_EQ(tables().allow.at("hello"), std::vector<Grant>{local_entry});  // application commands are bare
  // Together with the keys read above, the sizes prove that nothing else was generated: read,
  // write and hello are allowed, erase is denied.
  EXPECT_EQ(tables().allow.size(), 3u);
  EXPECT_EQ(tables().deny.size(), 1u);
}

// A scope tied to commands is stored under a number that grants refer to, while one without
// commands is stored under the area's name and needs no grant to point at it.
TEST(GeneratedFixture, ScopesGoToTheCommandOrToTheArea) {
  ASSERT_EQ(tables().command_scopes.size(), 1u);
  EXPECT_EQ(tables().command_scopes.at(1),
            (sash::Scope{{Json::object({{"path", "/a/*"}})}, {Json::object({{"path", "/a/secret"}})}}));
  ASSERT_EQ(tables().area_scopes.size(), 1u);
  // Repeated values are kept once.
  EXPECT_EQ(tables().area_scopes.at("thing"), (sash::Scope{{Json::object({{"url", "x:*"}})}, {}}));
}

TEST(GeneratedFixture, LookupFollowsTheGeneratedEntries) {
  const sash::PermissionSet set(tables());
  const auto partner = sash::CallingContext::remote(sash::Url::parse("https://shop.example.com/cart").value());
  const auto stranger = sash::CallingContext::remote(sash::Url::parse("https://example.org/").value());
  const auto local = sash::CallingContext::local();
  EXPECT_TRUE(set.has_app_manifest());
  // The command has three entries, but the two local ones do not apply to a remote caller.
  EXPECT_EQ(set.lookup("plugin:thing|read", "main", "", partner), std::vector<Grant>{remote_entry});
  EXPECT_TRUE(set.lookup("plugin:thing|read", "main", "", stranger).empty());
  // "aux-1" fits the local entry, yet the caller is remote and the remote entry names only "main";
  // context and label must match in the same entry.
  EXPECT_TRUE(set.lookup("plugin:thing|read", "aux-1", "", partner).empty());
  EXPECT_EQ(set.lookup("plugin:thing|write", "aux-1", "", local).size(), 1u);
  // Window "tool" fits neither window pattern, so the grant comes from the web view label "panel"
  // alone.
  EXPECT_EQ(set.lookup("plugin:thing|write", "tool", "panel", local).size(), 1u);
  // The labels fit, but the command has a deny entry and no allow entry.
  EXPECT_TRUE(set.lookup("plugin:thing|erase", "main", "panel", local).empty());
  EXPECT_EQ(set.lookup("hello", "main", "", local).size(), 1u);
}

}  // namespace
