/*
 * Sends calls through a CommandDispatcher made of the generated permission tables, the built-in
 * areas and Vornaset's command table, with fakes for the windows, the desktop and the link opener.
 * The DispatchTest fixture wires these together; its call() returns the replies of one dispatched
 * record, and its permits() asks for the permission verdict alone. A table of rows pins the exact
 * answer to single calls. The later tests sweep the whole catalogue, compare it with the
 * permission manifests read straight from the source tree, and check wrong invoke keys and what a
 * refusal leaves behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fake_desktop.hpp"
#include "fake_windows.hpp"
#include "greet.hpp"
#include "replies.hpp"
#include "sash/areas/builtin_areas.hpp"
#include "sash/dispatch/dispatch.hpp"
#include "sash/generated.hpp"

namespace {

// The fixture gives this key to the dispatcher, and call() sends it by default, so a call fails on
// its key only when a test passes another one.
constexpr const char* kRunKey = "rK3x!w0T{p9@Lz&Q2m.v";  // 20 characters, as the bridge makes them
// The scheme and host equal the private origin given to the dispatcher, which makes this page
// local.
constexpr const char* kLocalPage = "sash://localhost/index.html";
// One of the application's own origins in the fixture: it may call application commands, yet
// counts as remote for built-in ones.
constexpr const char* kHostedPage = "http://app.vornaset.com/";

// Maps a catalogue key to a manifest of permissions. Some keys start with "core:", which the
// sweeps below strip to get the area name used in command keys.
const auto& permissions_catalogue() { return sash::generated::acl_tables().catalogue; }

// What the permission manifests in the source tree name, read apart from the
// generator: every command key, and the keys their default sets allow (local
// main-window pages get every default, through "core:default" and each
// plugin's default).
struct ManifestKeys {
  // Keys have the form "plugin:area|command". A key enters the second set only right after it
  // entered the first, so allowed_by_default is a subset of all.
  std::set<std::string> all, allowed_by_default;
};

// Gathers the manifest files first, from the shared permissions directory and from each plugin
// that has one, then turns every command into a key. For area "opener" and command "open_url" the
// key is "plugin:opener|open_url", and it counts as allowed by default when the manifest's default
// list holds "allow-open-url".
ManifestKeys manifest_keys_in_source() {
  namespace fs = std::filesystem;
  // Must name the top of the source tree: directory_iterator throws when a directory below it is
  // missing, which fails the tests that call this.
  const fs::path root = SOURCE_ROOT;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(root / "sash/permissions")) files.push_back(entry.path());
  for (const auto& plugin : fs::directory_iterator(root / "sash/plugins"))
    if (fs::exists(plugin.path() / "permissions"))
      for (const auto& entry : fs::directory_iterator(plugin.path() / "permissions")) files.push_back(entry.path());
  ManifestKeys keys;
  for (const auto& file : files) {
    const auto manifest = sash::Json::parse(std::ifstream(file));
    if (!manifest.contains("commands")) continue;  // a set of sets, no commands of its own
    const std::string area = manifest.at("area");
    std::set<std::string> by_default;
    // A manifest without a default list yields an empty one, so its commands are known but none is
    // allowed by default.
    for (const auto& id : manifest.value("default", sash::Json::array())) by_default.insert(id);
    for (const std::string command : manifest.at("commands")) {
      const std::string key = "plugin:" + area + "|" + command;
      keys.all.insert(key);
      // Permission ids use hyphens where commands use underscores: "set_title" becomes
      // "allow-set-title". Only the id is rewritten; the key keeps the underscores.
      std::string id = "allow-" + command;
      std::replace(id.begin(), id.end(), '_', '-');
      // Default entries that match no command's allow id add nothing here.
      if (by_default.contains(id)) keys.allowed_by_default.insert(key);
    }
  }
  return keys;
}

// Stands in for the link opener: records the commands that reach it.
class FakeOpener : public sash::Plugin {
 public:
  // Keeps a reference to the caller's list, so the list has to be there whenever a call is
  // handled.
  explicit FakeOpener(std::vector<std::string>& calls) : calls_(calls) {}
  std::string_view name() const override { return "opener"; }
  bool handle(sash::Invocation& invocation, const sash::Resolver& resolver) override {
    // Recorded before the command is looked at, so even a command this fake does not know leaves a
    // trace. That is what lets an empty list prove that nothing got past dispatch.
    calls_.push_back(invocation.call.command);
    if (invocation.call.command != "open_url" && invocation.call.command != "reveal_item_in_dir") return false;
    // What dispatch attached: the grant that let the call through.
    resolver.resolve(sash::Json(invocation.grants.size()));
    return true;
  }

 private:
  std::vector<std::string>& calls_;
};

// GoogleTest makes a new fixture for each test and each table row, so windows, resources and
// recorded lines start fresh. The row that expects the first image to get id 1 and the row that
// expects id 1 not to be live both depend on this.
class DispatchTest : public testing::Test {
 protected:
  DispatchTest() : permissions_(sash::generated::acl_tables()) {
    // Registers the fake opener next to the built-in areas, none of which is a tray, before the
    // dispatcher is made.
    registry_.add(std::make_unique<FakeOpener>(opener_calls_));
    sash::PackageInfo package;
    package.name = "vornaset";
    package.version = sash::SemVer::parse("1.2.3").value();
    // These values come back in the table: the appData directory is the data directory plus the
    // identifier, so "x.txt" resolves to "/home/ada/.local/share/com.vornaset.app/x.txt".
    sash::BaseDirectories directories;
    directories.home = "/home/ada";
    directories.data = "/home/ada/.local/share";
    for (auto& area : sash::make_builtin_areas({package, "com.vornaset.app", directories},
                                                         {windows_, windows_, events_}, {desktop_.resources, desktop_.decoder, desktop_.menus}))
      registry_.add(std::move(area));
    dispatcher_ = std::make_unique<sash::CommandDispatcher>(
        kRunKey, permissions_, registry_, vornaset::command_table, sash::PrivateOrigin{"sash", "localhost"},
        // The origins of Vornaset's window address, http://app.vornaset.com/vornaset.
        sash::AppCommandCallers(sash::AppOrigins({"http://app.vornaset.com", "https://app.vornaset.com"}), {}),
        [this](std::string_view line) { error_lines_.emplace_back(line); });
  }

  // Sends one call and returns every reply it got.
  std::vector<sash::Reply> call(const std::string& page, const std::string& window, const std::string& command,
                                sash::Payload payload = sash::Json::object(), const std::string& key = kRunKey) {
    sash::CallRecord record;
    record.command = command;
    record.payload = std::move(payload);
    // The address must parse, since value() is taken without a check.
    record.page_address = sash::Url::parse(page).value();
    record.invoke_key = key;
    Replies replies;
    // The one label fills both fields of the call source. The replies are read as soon as dispatch
    // returns, so these tests rely on answers being given during the call.
    dispatcher_->dispatch(std::move(record), sash::CallSource{window, window}, replies.responder());
    return replies.got;
  }
  // What the permission rule judges of the same call before its payload is read.
  bool permits(const std::string& page, const std::string& window, const std::string& command) const {
    // Neither payload nor invoke key is set: the verdict rests on the command, the page address
    // and the source alone.
    sash::CallRecord record;
    record.command = command;
    record.page_address = sash::Url::parse(page).value();
    return dispatcher_->permits(record, sash::CallSource{window, window});
  }

  // The fakes and the event hub are handed to the areas held in registry_, so they are declared
  // before it and destroyed after it.
  FakeWindows windows_;
  sash::events::EventHub events_;
  FakeDesktop desktop_;
  const sash::PermissionSet permissions_;
  sash::PluginRegistry registry_;
  std::vector<std::string> opener_calls_;
  std::vector<std::string> error_lines_;
  // Built in the constructor body once the registry is filled. Being declared last, it is
  // destroyed first, while the permissions and the registry it was given still exist.
  std::unique_ptr<sash::CommandDispatcher> dispatcher_;
};

// One call and its expected outcome. The ok flag decides how answer is read: as JSON to compare
// with the result, or as the literal error text.
struct Row {
  const char* page;
  const char* window;
  const char* command;
  const char* payload;  // JSON
  bool ok;
  const char* answer;   // JSON of a success, or the error text
};

// Lets GoogleTest name the failing row in words instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.page << " in " << r.window << " calls " << r.command << " with " << r.payload;
}

constexpr const char* kLocal = kLocalPage;
constexpr const char* kHosted = kHostedPage;

// Joins the fixture with a Row parameter, so every row runs as a test of its own.
class DispatchTable : public DispatchTest, public testing::WithParamInterface<Row> {};

TEST_P(DispatchTable, AnswersExactlyOnce) {
  const Row& r = GetParam();
  const auto replies = call(r.page, r.window, r.command, sash::Json::parse(r.payload));
  // Stops on a wrong count, since replies[0] is read next. This also catches a call that is
  // answered twice.
  ASSERT_EQ(replies.size(), 1u);
  if (r.ok) {
    EXPECT_EQ(success_value(replies[0]), sash::Json::parse(r.answer));
  } else {
    EXPECT_EQ(error_text(replies[0]), r.answer);
  }
  // A refused or failed call is told to the page only; with the right invoke key nothing goes to
  // the error lines.
  EXPECT_TRUE(error_lines_.empty());
  // Only the ACL text counts as a refusal. "plugin tray not found" or a missing argument means the
  // permission rule let the call through and a later step failed, so permits() must say yes for
  // those rows.
  const bool refused = !r.ok && std::string_view(r.answer).ends_with("not allowed by ACL");
  EXPECT_EQ(permits(r.page, r.window, r.command), !refused);
}

// Rows follow the order in which dispatch decides. A key without the exact "plugin:" prefix is an
// application command, so "Plugin:window|title" ends as not found rather than refused. Built-in
// keys are matched whole, so "plugin:window|title|x" is refused although "plugin:window|title" is
// granted. An opener answer of 1 is the number of grants attached to the call, and the empty
// command leaves two spaces in its message.
INSTANTIATE_TEST_SUITE_P(
    Rows, DispatchTable,
    testing::Values(
        // greet: every page, every window, never checked against the permission set.
        Row{kLocal, "main", "greet", R"({"name": "Ada"})", true, R"("Hello, Ada! You've been greeted from C++!")"},
        Row{kHosted, "main", "greet", R"({"name": "Ada"})", true, R"("Hello, Ada! You've been greeted from C++!")"},
        Row{kHosted, "other", "greet", R"({"name": ""})", true, R"("Hello, ! You've been greeted from C++!")"},
        // The hosted application's origin over https too; any other remote page, on another port of the same
        // host included, is refused as for a built-in command, whether the command exists or not.
        Row{"https://app.vornaset.com/vornaset", "main", "greet", R"({"name": "Ada"})", true,
            R"("Hello, Ada! You've been greeted from C++!")"},
        Row{"http://app.vornaset.com:8080/x", "main", "greet", R"({"name": "Ada"})", false,
            "Command greet not allowed by ACL"},
        Row{"https://example.com/", "main", "greet", R"({"name": "Ada"})", false, "Command greet not allowed by ACL"},
        Row{"http://vornaset.com/", "main", "greet", R"({"name": "Ada"})", false, "Command greet not allowed by ACL"},
        Row{"http://evil.app.vornaset.com/", "main", "greet", R"({"name": "Ada"})", false,
            "Command greet not allowed by ACL"},
        Row{"http://app.vornaset.com.evil.test/", "main", "greet", R"({"name": "Ada"})", false,
            "Command greet not allowed by ACL"},
        Row{"file:///home/ada/page.html", "main", "greet", R"({"name": "Ada"})", false,
            "Command greet not allowed by ACL"},
        Row{"https://example.com/", "main", "no_such_command", "{}", false,
            "Command no_such_command not allowed by ACL"},
        Row{kHosted, "main", "no_such_command", "{}", false, "Command no_such_command not found"},
        Row{kHosted, "main", "greet", "{}", false,
            "invalid args `name` for command `greet`: command greet missing required key name"},
        Row{kHosted, "main", "greet", R"({"name": 5})", false,
            "invalid args `name` for command `greet`: invalid type: integer `5`, expected a borrowed string"},
        // Other application commands are unknown, whoever calls.
        Row{kLocal, "main", "hello", "{}", false, "Command hello not found"},
        Row{kHosted, "main", "hello", "{}", false, "Command hello not found"},
        Row{kLocal, "main", "Plugin:window|title", "{}", false, "Command Plugin:window|title not found"},
        Row{kLocal, "main", "", "{}", false, "Command  not found"},
        // The hosted application is remote: every built-in command is refused.
        Row{kHosted, "main", "plugin:opener|open_url", R"({"url": "https://example.com/"})", false,
            "Command plugin:opener|open_url not allowed by ACL"},
        Row{kHosted, "main", "plugin:window|title", "{}", false, "Command plugin:window|title not allowed by ACL"},
        Row{kHosted, "main", "plugin:event|listen", "{}", false, "Command plugin:event|listen not allowed by ACL"},
        Row{kHosted, "main", "plugin:tray|new", "{}", false, "Command plugin:tray|new not allowed by ACL"},
        Row{"https://app.vornaset.com/vornaset", "main", "plugin:app|version", "{}", false,
            "Command plugin:app|version not allowed by ACL"},
        // Only the private origin's scheme and host make a page local.
        Row{"sash://localhost:8080/x", "main", "plugin:app|name", "{}", true, R"("vornaset")"},
        Row{"sash://localhost.evil.test/", "main", "plugin:app|name", "{}", false,
            "Command plugin:app|name not allowed by ACL"},
        Row{"http://localhost/", "main", "plugin:app|name", "{}", false, "Command plugin:app|name not allowed by ACL"},
        Row{"http://sash.localhost/", "main", "plugin:app|name", "{}", false,
            "Command plugin:app|name not allowed by ACL"},
        Row{"ipc://localhost/", "main", "plugin:app|name", "{}", false, "Command plugin:app|name not allowed by ACL"},
        // Local pages in "main" get the default sets, and nothing else.
        Row{kLocal, "main", "plugin:opener|open_url", R"({"url": "https://example.com/"})", true, "1"},
        Row{kLocal, "main", "plugin:opener|open_path", R"({"path": "/tmp"})", false,
            "Command plugin:opener|open_path not allowed by ACL"},
        Row{kLocal, "main", "plugin:window|set_title", R"({"value": "x"})", false,
            "Command plugin:window|set_title not allowed by ACL"},
        Row{kLocal, "main", "plugin:window|close", "{}", false, "Command plugin:window|close not allowed by ACL"},
        Row{kLocal, "main", "plugin:window|start_dragging", "{}", false,
            "Command plugin:window|start_dragging not allowed by ACL"},
        Row{kLocal, "main", "plugin:webview|print", "{}", false, "Command plugin:webview|print not allowed by ACL"},
        Row{kLocal, "Main", "plugin:window|title", "{}", false, "Command plugin:window|title not allowed by ACL"},
        Row{kLocal, "main2", "plugin:window|title", "{}", false, "Command plugin:window|title not allowed by ACL"},
        Row{kLocal, "", "plugin:window|title", "{}", false, "Command plugin:window|title not allowed by ACL"},
        Row{kLocal, "main", "plugin:window|title|x", "{}", false, "Command plugin:window|title|x not allowed by ACL"},
        Row{kLocal, "main", "plugin:window", "{}", false, "Command plugin:window not allowed by ACL"},
        // Granted, but no tray area exists.
        Row{kLocal, "main", "plugin:tray|new", "{}", false, "plugin tray not found"},
        Row{kLocal, "main", "plugin:tray|set_tooltip", "{}", false, "plugin tray not found"},
        // Granted and implemented: the area's own answers (the fake desktop has no monitor).
        Row{kLocal, "main", "plugin:window|current_monitor", "{}", true, "null"},
        Row{kLocal, "main", "plugin:event|listen", "{}", false,
            "invalid args `event` for command `listen`: command listen missing required key event"},
        Row{kLocal, "main", "plugin:window|internal_toggle_maximize", "{}", true, "null"},
        Row{kLocal, "main", "plugin:resources|close", R"({"rid": 1})", false,
            "resource id 1 is not a live resource (never made, or already closed)"},
        Row{kLocal, "main", "plugin:menu|new", "{}", false,
            "invalid args `kind` for command `new`: command new missing required key kind"},
        Row{kLocal, "main", "plugin:image|new", R"({"rgba": [1, 2, 3, 4], "width": 1, "height": 1})", true, "1"},
        // Granted and implemented.
        Row{kLocal, "main", "plugin:window|title", "{}", true, R"("Vornaset")"},
        Row{kLocal, "main", "plugin:window|inner_size", R"({"label": "main"})", true, R"({"width": 2400, "height": 1600})"},
        Row{kLocal, "main", "plugin:window|scale_factor", "{}", true, "2.0"},
        Row{kLocal, "main", "plugin:window|is_maximized", "{}", true, "true"},
        Row{kLocal, "main", "plugin:window|title", R"({"label": "gone"})", false, "window gone not found"},
        Row{kLocal, "main", "plugin:window|get_all_windows", "{}", true, R"(["main"])"},
        Row{kLocal, "main", "plugin:webview|get_all_webviews", "{}", true, R"([{"label": "main", "windowLabel": "main"}])"},
        Row{kLocal, "main", "plugin:app|version", "{}", true, R"("1.2.3")"},
        Row{kLocal, "main", "plugin:app|framework_version", "{}", true, R"("0.1.0")"},
        Row{kLocal, "main", "plugin:app|identifier", "{}", true, R"("com.vornaset.app")"},
        Row{kLocal, "main", "plugin:path|resolve_directory", R"({"directory": "appData", "path": "x.txt"})", true,
            R"("/home/ada/.local/share/com.vornaset.app/x.txt")"},
        Row{kLocal, "main", "plugin:path|join", R"({"paths": "a"})", false,
            "invalid args `paths` for command `join`: invalid type: string \"a\", expected a sequence"},
        // The bridge's channel fetch is exempt from the permission rule, even for remote pages.
        Row{kHosted, "main", "plugin:__SASH_CHANNEL__|fetch", "{}", false, "plugin __SASH_CHANNEL__ not found"},
        Row{kHosted, "main", "plugin:__SASH_CHANNEL__|fetch|x", "{}", false,
            "Command plugin:__SASH_CHANNEL__|fetch|x not allowed by ACL"}));

// Collects every command the catalogue names and calls each from the hosted page. The calls carry
// an empty payload, so getting the ACL text and not a missing-argument error also shows that
// refusal comes before arguments are read.
TEST_F(DispatchTest, EveryCatalogueCommandIsRefusedToTheHostedPage) {
  std::set<std::string> keys;
  for (const auto& [catalogue_key, manifest] : permissions_catalogue()) {
    // Drops the five characters of "core:", so "core:window" becomes "window"; other keys already
    // are the area name.
    const std::string area = catalogue_key.starts_with("core:") ? catalogue_key.substr(5) : catalogue_key;
    for (const auto& [id, permission] : manifest.permissions) {
      // Denied commands are included because a command might be named only there. The set folds a
      // command named in several permissions into one key.
      for (const auto* list : {&permission.allow_commands, &permission.deny_commands})
        for (const std::string& command : *list) keys.insert("plugin:" + area + "|" + command);
    }
  }
  // Guards the sweep itself: a command missing from the generated catalogue would otherwise go
  // untested without a failure.
  ASSERT_EQ(keys, manifest_keys_in_source().all);
  for (const std::string& key : keys) {
    // The window makes no difference for a remote page, so "main", which has the default grants
    // for local pages, is refused like any other.
    for (const char* window : {"main", "other"}) {
      const auto replies = call(kHostedPage, window, key);
      ASSERT_EQ(replies.size(), 1u) << key;
      EXPECT_EQ(error_text(replies[0]), "Command " + key + " not allowed by ACL");
    }
  }
  // No open_url call slipped through to the plugin before its refusal was sent.
  EXPECT_TRUE(opener_calls_.empty());
}

// Calls every allowable command from the local page and checks two things: that dispatch agrees
// with the generated allow table, and that this table agrees with the defaults in the source
// manifests. A command that gains or loses a default in only one of the two places fails here.
TEST_F(DispatchTest, LocalMainPagesPassThePermissionRuleForGrantedCommandsOnly) {
  std::set<std::string> passed;
  for (const auto& [catalogue_key, manifest] : permissions_catalogue()) {
    const std::string area = catalogue_key.starts_with("core:") ? catalogue_key.substr(5) : catalogue_key;
    for (const auto& [id, permission] : manifest.permissions) {
      for (const std::string& command : permission.allow_commands) {
        const std::string key = "plugin:" + area + "|" + command;
        const auto replies = call(kLocalPage, "main", key);
        ASSERT_EQ(replies.size(), 1u) << key;
        // Most granted commands may still fail on the empty payload, so only the exact ACL text is
        // taken as a refusal; any other error means the call passed.
        const bool refused = !replies[0].ok() && error_text(replies[0]) == "Command " + key + " not allowed by ACL";
        const bool granted = sash::generated::acl_tables().allow.contains(key);
        EXPECT_EQ(refused, !granted) << key;
        // Filled from the allow table, which the check above ties to the dispatcher's actual
        // behaviour.
        if (granted) passed.insert(key);
      }
    }
  }
  // The expected set is read from the manifests without the generator, so an error in the
  // generator cannot hide itself.
  EXPECT_EQ(passed, manifest_keys_in_source().allowed_by_default);
}

// A wrong key gets silence instead of an error reply, for application and plugin commands alike,
// and the handlers are not reached. The only trace is one error line per call.
TEST_F(DispatchTest, WrongInvokeKeyGetsNoReplyAndOneLineWithoutTheRunKey) {
  const std::string run_key = kRunKey;
  // Near misses sit beside plain ones: the key without its first character, with one character
  // added at either end, a text with line breaks and quotes, and one of 500 characters.
  const std::string wrong[] = {
      "", "x", run_key.substr(1), run_key + "x", "x" + run_key, "line\nbreak\r\"quote\"", std::string(500, 'k'),
  };
  for (const std::string& key : wrong) {
    // Cleared for each key, so the count of two below stands for this key's two calls.
    error_lines_.clear();
    opener_calls_.clear();
    EXPECT_TRUE(call(kLocalPage, "main", "greet", sash::Json::parse(R"({"name": "Ada"})"), key).empty());
    EXPECT_TRUE(call(kLocalPage, "main", "plugin:opener|open_url", sash::Json::object(), key).empty());
    EXPECT_TRUE(opener_calls_.empty());
    ASSERT_EQ(error_lines_.size(), 2u) << key;
    for (const std::string& line : error_lines_) {
      // Two of the guesses contain the whole run key with an extra character, so a line that
      // simply echoed the guess would give the key away.
      EXPECT_EQ(line.find(run_key), std::string::npos) << line;
      // A guess with a line break must not split the report into two lines.
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      EXPECT_THAT(line, testing::HasSubstr("invoke key"));
    }
  }
  error_lines_.clear();
  // An ordinary guess is quoted in the line, which helps to tell where a stray call came from.
  call(kLocalPage, "main", "greet", sash::Json::object(), "guess-1234");
  ASSERT_EQ(error_lines_.size(), 1u);
  EXPECT_THAT(error_lines_[0], testing::HasSubstr("\"guess-1234\""));
}

// Three calls share one dispatcher: a refusal for the hosted page, the same command from the local
// page, then an application command from the hosted page again. Taking [0] directly relies on each
// call being answered.
TEST_F(DispatchTest, RefusalsLeaveNothingBehind) {
  // A refused call changes nothing: the same page's next call is judged afresh.
  EXPECT_EQ(error_text(call(kHostedPage, "main", "plugin:app|name")[0]), "Command plugin:app|name not allowed by ACL");
  EXPECT_EQ(success_value(call(kLocalPage, "main", "plugin:app|name")[0]), sash::Json("vornaset"));
  EXPECT_EQ(success_value(call(kHostedPage, "main", "greet", sash::Json::parse(R"({"name": "B"})"))[0]),
            sash::Json("Hello, B! You've been greeted from C++!"));
}

}  // namespace
