// Dispatch rules that Vornaset's own tables never exercise: tables of our own.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "replies.hpp"
#include "sash/dispatch/dispatch.hpp"

namespace {

using sash::ExecutionContext;
using sash::Glob;
using sash::Grant;

const Grant local_anywhere{ExecutionContext::local(), {Glob("*")}, {}, std::nullopt};

// Answers "say" with the command name it was given, which shows how dispatch split the key. "boom"
// throws, and for anything else it returns false without touching the resolver, which dispatch
// turns into a "not found" answer.
class Echo : public sash::Plugin {
 public:
  std::string_view name() const override { return "echo"; }
  bool handle(sash::Invocation& invocation, const sash::Resolver& resolver) override {
    if (invocation.call.command == "boom") throw std::runtime_error("out of range");
    if (invocation.call.command != "say") return false;
    resolver.resolve(sash::Json(invocation.call.command));
    return true;
  }
};

// A dispatcher with tables chosen by the test, the Echo plugin and an optional application command
// handler. Without a handler the command table is null.
struct Rig {
  explicit Rig(sash::AclTables tables, sash::CommandHandler commands = nullptr)
      : permissions(std::move(tables)),
        dispatcher("key", permissions, registry, std::move(commands), sash::PrivateOrigin{"sash", "localhost"},
                   sash::AppCommandCallers(sash::AppOrigins({"http://app.test", "https://app.test"}), {"https://partner.test:8443"}),
                   [this](std::string_view line) { lines.emplace_back(line); }) {
    // Added after the dispatcher was given the registry, so the dispatcher has to look plugins up
    // when a call arrives.
    registry.add(std::make_unique<Echo>());
  }

  // Sends one call from window "main" with the matching invoke key and expects exactly one reply.
  // With no reply it records the failure and returns an empty Reply, so the caller never indexes
  // an empty list.
  sash::Reply call(const std::string& command, const char* page = "sash://localhost/") {
    sash::CallRecord record;
    record.command = command;
    record.page_address = sash::Url::parse(page).value();
    record.invoke_key = "key";
    Replies replies;
    dispatcher.dispatch(std::move(record), sash::CallSource{"main", "main"}, replies.responder());
    EXPECT_EQ(replies.got.size(), 1u);
    return replies.got.empty() ? sash::Reply{} : replies.got[0];
  }

  // Members are built in this order, and the dispatcher is built from the ones above it, so it has
  // to stay last.
  const sash::PermissionSet permissions;
  sash::PluginRegistry registry;
  std::vector<std::string> lines;
  sash::CommandDispatcher dispatcher;
};

TEST(DispatchRules, PiecesAfterASecondBarAreIgnoredAndAMissingBarGivesAnEmptyCommand) {
  sash::AclTables tables;
  // The permission lookup takes the whole key, extra pieces included, while the plugin receives
  // only "say". A grant for "plugin:echo|say" is a different entry.
  tables.allow["plugin:echo|say|extra|more"] = {local_anywhere};
  tables.allow["plugin:echo"] = {local_anywhere};
  Rig s(std::move(tables));
  EXPECT_EQ(success_value(s.call("plugin:echo|say|extra|more")), sash::Json("say"));
  // The command is empty here, which leaves two spaces in the message.
  EXPECT_EQ(error_text(s.call("plugin:echo")), "Command  not found");
}

TEST(DispatchRules, GrantsAreAttachedAndAThrowingHandlerStillAnswers) {
  sash::AclTables tables;
  tables.allow["plugin:echo|boom"] = {local_anywhere};
  Rig s(std::move(tables));
  EXPECT_EQ(error_text(s.call("plugin:echo|boom")), "Command plugin:echo|boom failed: out of range");
}

TEST(DispatchRules, ApplicationCommandsAreCheckedOnlyWithAnApplicationManifest) {
  // Filled only when the handler runs, so refused calls leave no entry. Both rigs below share it.
  std::vector<std::size_t> grants_seen;
  const sash::CommandHandler commands = [&](sash::Invocation& invocation, const sash::Resolver& resolver) {
    grants_seen.push_back(invocation.grants.size());
    resolver.resolve(sash::Json("ran"));
    return true;
  };
  sash::AclTables with_manifest;
  // The entry's presence alone turns checking on; the manifest in it is empty.
  with_manifest.catalogue[std::string(sash::app_acl_key)] = {};
  with_manifest.allow["allowed"] = {local_anywhere};
  Rig checked(std::move(with_manifest), commands);
  EXPECT_EQ(success_value(checked.call("allowed")), sash::Json("ran"));
  EXPECT_EQ(error_text(checked.call("other")), "Command other not allowed by ACL");
  EXPECT_EQ(error_text(checked.call("allowed", "http://remote.test/")), "Command allowed not allowed by ACL");

  // The manifest decides alone: the host of a window address gets nothing it does not grant.
  EXPECT_EQ(error_text(checked.call("allowed", "http://app.test/")), "Command allowed not allowed by ACL");

  // Without one, local pages and the application's own remote pages may call.
  Rig unchecked(sash::AclTables{}, commands);
  EXPECT_EQ(success_value(unchecked.call("other")), sash::Json("ran"));
  EXPECT_EQ(success_value(unchecked.call("other", "https://app.test/")), sash::Json("ran"));
  EXPECT_EQ(success_value(unchecked.call("other", "https://partner.test:8443/x")), sash::Json("ran"));
  EXPECT_EQ(error_text(unchecked.call("other", "http://remote.test/")), "Command other not allowed by ACL");
  // The partner was listed with port 8443, so its default port is another origin.
  EXPECT_EQ(error_text(unchecked.call("other", "https://partner.test/")), "Command other not allowed by ACL");
  // The one call let through by a grant carries that grant; the three unchecked calls carry none.
  EXPECT_EQ(grants_seen, (std::vector<std::size_t>{1, 0, 0, 0}));
}

TEST(DispatchRules, NoCommandTableMeansEveryApplicationCommandIsUnknown) {
  // Empty tables hold no application manifest, so the call passes the permission rule and fails
  // only because there is no handler.
  Rig s(sash::AclTables{});
  EXPECT_EQ(error_text(s.call("greet")), "Command greet not found");
}

// The scheme and host describe the private origin, page is the caller's address, and local is the
// expected verdict.
struct OriginCase {
  const char* scheme;
  const char* host;
  const char* page;
  bool local;
};

TEST(ClassifyCaller, ComparesSchemeAndHostWithThePrivateOrigin) {
  const OriginCase cases[] = {
      {"sash", "localhost", "sash://localhost/", true},
      {"sash", "localhost", "sash://localhost:99/a?b#c", true},
      {"sash", "localhost", "sash://user@localhost/", true},
      {"sash", "localhost", "sash://localhost.test/", false},
      {"sash", "localhost", "sash:localhost", false},
      {"sash", "localhost", "https://localhost/", false},
      {"sash", "localhost", "http://app.vornaset.com/", false},
      // A private origin at a web address counts in its http and https forms.
      {"http", "sash.localhost", "http://sash.localhost/", true},
      {"http", "sash.localhost", "https://sash.localhost/", true},
      {"https", "sash.localhost", "http://sash.localhost/", true},
      {"http", "sash.localhost", "ws://sash.localhost/", false},
      {"http", "sash.localhost", "http://ipc.localhost/", false},
  };
  for (const auto& c : cases) {
    const auto page = sash::Url::parse(c.page).value();
    const auto caller = sash::classify_caller(page, {c.scheme, c.host});
    EXPECT_EQ(caller.kind == sash::CallingContext::Kind::local, c.local) << c.scheme << "://" << c.host << " vs " << c.page;
    // A remote caller keeps its page address.
    if (!c.local) EXPECT_EQ(caller.address, page);
  }
  // An empty address must not pass for a local page.
  EXPECT_EQ(sash::classify_caller(sash::Url(), {"sash", "localhost"}).kind, sash::CallingContext::Kind::remote);
}

}  // namespace
