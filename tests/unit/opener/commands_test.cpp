// The three commands through the plugin: argument errors, scope refusals, the
// hand-off each makes and the errors of the hand-off.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "plugin_harness.hpp"

namespace sash::opener::testing {
namespace {

namespace fs = std::filesystem;

// The opening shared by the errors about `url`. The cases wrap it in std::string before appending
// the reason, since two C strings cannot be joined with +. Errors about `with` or `path` spell out
// their own opening.
const char* const prefix_url = "invalid args `url` for command `open_url`: ";

TEST(OpenerPlugin, IsNamedOpenerAndCarriesTheClickScript) {
  PluginHarness harness;
  EXPECT_EQ(harness.plugin->name(), "opener");
  // The page script uses the long form of the command. The plugin itself answers to the bare
  // `open_url`, and the next test shows that it does not recognise the long form.
  EXPECT_NE(harness.plugin->page_script().find("plugin:opener|open_url"), std::string_view::npos);
}

TEST(OpenerPlugin, RecognisesExactlyItsThreeCommands) {
  PluginHarness harness;
  // Near misses of the real names: a leading part, nothing, another case, a trailing space and the
  // page's long form. Matching that trimmed, ignored case or accepted prefixes would fail on one
  // of them.
  for (const char* other : {"open", "", "Open_url", "open_url ", "reveal", "plugin:opener|open_url"}) {
    EXPECT_FALSE(harness.call(other, Json{{"url", "https://example.com"}}).recognised) << other;
  }
  // The address is one the default scope allows, so it is the name alone that stops these calls.
  // They must be turned away before the task pool is touched.
  EXPECT_TRUE(harness.launcher->handoffs().empty());
  EXPECT_EQ(harness.tasks.started_workers(), 0u);
}

TEST(OpenUrl, HandsTheAddressToTheDefaultHandlerOnAWorker) {
  PluginHarness harness;
  EXPECT_EQ(harness.tasks.started_workers(), 0u);  // the pool is made on first use
  const Answer answer = harness.call("open_url", Json{{"url", "https://example.com/a?b=c#d"}});
  ASSERT_TRUE(answer.recognised);
  EXPECT_TRUE(answer.reply.ok()) << answer.body();
  EXPECT_EQ(answer.body(), "null");
  EXPECT_EQ(harness.launcher->handoffs(), (std::vector<Handoff>{{"open_url", {"https://example.com/a?b=c#d"}}}));
  // An assertion, not an expectation, because the next line indexes the list.
  ASSERT_EQ(harness.launcher->threads().size(), 1u);
  // The launcher must be called on another thread than the caller's, so a slow hand-off does not
  // hold up whoever made the call.
  EXPECT_NE(harness.launcher->threads()[0], std::this_thread::get_id());
  EXPECT_GE(harness.tasks.started_workers(), 1u);
}

TEST(OpenUrl, ShellMetacharactersReachTheHandOffUnchanged) {
  PluginHarness harness;
  // Each address matches the default scope, so it gets as far as the launcher. Between them they
  // hold substitutions, quotes, a tab, a newline, a backslash and `%25`, so quoting, trimming,
  // decoding or encoding again would show as a difference.
  const std::string urls[] = {
      "https://example.com/$(touch /tmp/sash-pwned)",
      "https://example.com/`id`;rm -rf ~ && echo | cat > /dev/null",
      "https://example.com/?a='b'&c=\"d\"|e<f>g",
      "mailto:x@example.com?subject=a b\tc\nd",
      "https://example.com/*?[a-z]{1,2}~!#%25\\",
      "tel:+1;ext=$HOME",
  };
  std::vector<Handoff> expected;
  for (const std::string& url : urls) {
    const Answer answer = harness.call("open_url", Json{{"url", url}});
    EXPECT_TRUE(answer.reply.ok()) << url << ": " << answer.body();
    expected.push_back({"open_url", {url}});
  }
  // The whole list is compared in order, so a hand-off that is missing, doubled or out of turn
  // fails too.
  EXPECT_EQ(harness.launcher->handoffs(), expected);
}

TEST(OpenUrl, ArgumentErrors) {
  PluginHarness harness;
  // A payload that is not an object (null or a bare string) counts as lacking the key, while `url`
  // present but null is a type error: the first asks for the key, the second says "invalid type:
  // null". Key names are case-sensitive, so `URL` is missing as well. Raw bytes get a text of
  // their own. The last two cases have a good address, so only the type of `with` can be what
  // fails.
  const struct {
    Payload payload;
    std::string error;
  } cases[] = {
      {Json::object(), std::string(prefix_url) + "command open_url missing required key url"},
      {Json(nullptr), std::string(prefix_url) + "command open_url missing required key url"},
      {Json("https://example.com"), std::string(prefix_url) + "command open_url missing required key url"},
      {Json{{"URL", "https://example.com"}}, std::string(prefix_url) + "command open_url missing required key url"},
      {Json{{"url", nullptr}}, std::string(prefix_url) + "invalid type: null, expected a string"},
      {Json{{"url", 5}}, std::string(prefix_url) + "invalid type: integer `5`, expected a string"},
      {Json{{"url", Json::array()}}, std::string(prefix_url) + "invalid type: sequence, expected a string"},
      {Bytes{1, 2, 3},
       std::string(prefix_url) + "command open_url expected a value for key url but the IPC call used a bytes payload"},
      {Json{{"url", "https://example.com"}, {"with", 7}},
       "invalid args `with` for command `open_url`: invalid type: integer `7`, expected a string"},
      {Json{{"url", "https://example.com"}, {"with", true}},
       "invalid args `with` for command `open_url`: invalid type: boolean `true`, expected a string"},
  };
  for (const auto& c : cases) {
    const Answer answer = harness.call("open_url", c.payload);
    EXPECT_FALSE(answer.reply.ok());
    EXPECT_EQ(answer.error(), c.error);
  }
  EXPECT_TRUE(harness.launcher->handoffs().empty());
}

// A null `with` equals leaving it out: the hand-off is `open_url`, not `open_with`. The unknown
// key `extra` is ignored rather than refused.
TEST(OpenUrl, ANullProgramMeansNone) {
  PluginHarness harness;
  const Answer answer = harness.call("open_url", Json{{"url", "tel:123"}, {"with", nullptr}, {"extra", 1}});
  EXPECT_TRUE(answer.reply.ok()) << answer.body();
  EXPECT_EQ(harness.launcher->handoffs(), (std::vector<Handoff>{{"open_url", {"tel:123"}}}));
}

TEST(OpenUrl, RefusalsNameTheAddressAndTheProgram) {
  PluginHarness harness;
  // These are well-formed calls that the scope turns down. Schemes are matched with their case, so
  // `HTTPS:` is refused although `https:` is allowed. An empty address is a valid argument, and
  // its message ends in the space after "url". In the last two cases the address alone would pass;
  // naming a program is what the default scope does not cover. The message repeats both texts as
  // they came.
  const struct {
    Json payload;
    const char* error;
  } cases[] = {
      {Json{{"url", "HTTPS://example.com"}}, "Not allowed to open url HTTPS://example.com"},
      {Json{{"url", "file:///etc/passwd"}}, "Not allowed to open url file:///etc/passwd"},
      {Json{{"url", "javascript:alert(1)"}}, "Not allowed to open url javascript:alert(1)"},
      {Json{{"url", ""}}, "Not allowed to open url "},
      {Json{{"url", "https://example.com"}, {"with", "firefox"}},
       "Not allowed to open url https://example.com with firefox"},
      {Json{{"url", "https://example.com"}, {"with", "sh -c 'id'"}},
       "Not allowed to open url https://example.com with sh -c 'id'"},
  };
  for (const auto& c : cases) EXPECT_EQ(harness.call("open_url", c.payload).error(), c.error);
  EXPECT_TRUE(harness.launcher->handoffs().empty());
}

TEST(OpenUrl, DenyEntriesComeFirst) {
  PluginHarness harness(tables_with_scope(Json::parse(R"([{"url": "https://*"}])"),
                                          Json::parse(R"([{"url": "https://tracker.example/*"}])")));
  EXPECT_EQ(harness.call("open_url", Json{{"url", "https://tracker.example/x"}}).error(),
            "Not allowed to open url https://tracker.example/x");
  EXPECT_TRUE(harness.call("open_url", Json{{"url", "https://ok.example/"}}).reply.ok());
}

TEST(OpenUrl, AProgramAllowedByTheScopeGetsTheAddressAsItsOneArgument) {
  // An entry with an `app` covers only calls that name that program. The same address without
  // `with` is therefore refused, which is why a single hand-off is recorded at the end.
  PluginHarness harness(tables_with_scope(Json::parse(R"([{"url": "https://*", "app": "firefox"}])")));
  const std::string url = "https://example.com/$(id); echo x";
  EXPECT_TRUE(harness.call("open_url", Json{{"url", url}, {"with", "firefox"}}).reply.ok());
  EXPECT_EQ(harness.call("open_url", Json{{"url", url}}).error(), "Not allowed to open url " + url);
  EXPECT_EQ(harness.launcher->handoffs(), (std::vector<Handoff>{{"open_with", {"firefox", url}}}));
}

TEST(OpenUrl, CommandScopesOfTheGrantsApply) {
  AclTables tables = default_tables();
  // Scope 7 allows ftp, which the area scope does not, and denies a host that the area scope lets
  // through. A grant that carries the id 7 brings both lists into its call.
  tables.command_scopes.emplace(7, Scope{{Json{{"url", "ftp://*"}}}, {Json{{"url", "https://blocked.example/*"}}}});
  PluginHarness harness(std::move(tables));
  Grant grant;
  grant.scope_id = 7;
  Grant unknown;
  unknown.scope_id = 99;  // a grant whose scope is not in the set adds nothing
  EXPECT_TRUE(harness.call("open_url", Json{{"url", "ftp://files.example/"}}, {grant, unknown}).reply.ok());
  EXPECT_EQ(harness.call("open_url", Json{{"url", "https://blocked.example/a"}}, {grant}).error(),
            "Not allowed to open url https://blocked.example/a");
  // Without that grant, the same call sees only the area scope.
  EXPECT_EQ(harness.call("open_url", Json{{"url", "ftp://files.example/"}}).error(),
            "Not allowed to open url ftp://files.example/");
  // The deny entry goes with the grant too: without it, the address that was just refused opens.
  EXPECT_TRUE(harness.call("open_url", Json{{"url", "https://blocked.example/a"}}).reply.ok());
}

TEST(OpenUrl, HandOffFailuresAreTheReply) {
  PluginHarness harness;
  // The address passes the scope, so the error can only come from the launcher. Its text must
  // reach the caller without any addition.
  harness.launcher->open_error = "No application is registered as handling this file";
  EXPECT_EQ(harness.call("open_url", Json{{"url", "mailto:a@example.com"}}).error(),
            "No application is registered as handling this file");
}

TEST(OpenUrl, AMalformedScopeRefusesEveryCallButArgumentErrorsComeFirst) {
  // The first entry would allow the address, but one bad entry spoils the whole scope rather than
  // being skipped. The call is made twice because the error must come back on later calls too, not
  // just on the first.
  PluginHarness harness(tables_with_scope(Json::parse(R"([{"url": "https://*"}, {"url": 1}])")));
  const char* error = R"(invalid link opener scope entry {"url":1}: "url" must be a pattern text)";
  EXPECT_EQ(harness.call("open_url", Json{{"url", "https://example.com"}}).error(), error);
  EXPECT_EQ(harness.call("open_url", Json{{"url", "https://example.com"}}).error(), error);
  // The arguments are read before the scope is consulted, so a missing key is reported even when
  // no call could succeed.
  EXPECT_EQ(harness.call("open_url", Json::object()).error(),
            std::string(prefix_url) + "command open_url missing required key url");
  EXPECT_TRUE(harness.launcher->handoffs().empty());
}

TEST(OpenPath, NoPathIsInThisProgramsScope) {
  // The default tables allow addresses but no paths, so even a folder that exists is refused, with
  // or without a program. The two calls with bad arguments again report those first, and `url`
  // does not stand in for `path`.
  PluginHarness harness;
  EXPECT_EQ(harness.call("open_path", Json{{"path", "/tmp"}}).error(), "Not allowed to open path /tmp");
  EXPECT_EQ(harness.call("open_path", Json{{"path", "/tmp"}, {"with", "nautilus"}}).error(),
            "Not allowed to open path /tmp with nautilus");
  EXPECT_EQ(harness.call("open_path", Json{{"url", "/tmp"}}).error(),
            "invalid args `path` for command `open_path`: command open_path missing required key path");
  EXPECT_EQ(harness.call("open_path", Json{{"path", "/tmp"}, {"with", 1.5}}).error(),
            "invalid args `with` for command `open_path`: invalid type: floating point `1.5`, expected a string");
  EXPECT_TRUE(harness.launcher->handoffs().empty());
}

TEST(OpenPath, APathScopeHandsThePathOnAsGiven) {
  // The first entry serves calls without a program, the second those that name `viewer`; neither
  // covers the other's calls.
  PluginHarness harness(tables_with_scope(Json::parse(R"([{"path": "/srv/share/*"},
                                                          {"path": "/srv/share/*", "app": "viewer"}])")));
  EXPECT_TRUE(harness.call("open_path", Json{{"path", "/srv/share/a b;$(c).txt"}}).reply.ok());
  EXPECT_TRUE(harness.call("open_path", Json{{"path", "/srv/share/x"}, {"with", "viewer"}}).reply.ok());
  // As plain text this path begins with `/srv/share/`, so matching on the prefix alone would let
  // it through. It has to be refused for leading out of the folder.
  EXPECT_EQ(harness.call("open_path", Json{{"path", "/srv/share/../../etc/shadow"}}).error(),
            "Not allowed to open path /srv/share/../../etc/shadow");
  EXPECT_EQ(harness.launcher->handoffs(), (std::vector<Handoff>{{"open_path", {"/srv/share/a b;$(c).txt"}},
                                                                {"open_with", {"viewer", "/srv/share/x"}}}));
}

// Gives each test its own temporary tree: `folder` with one file whose name holds shell syntax,
// and `link` pointing at that file. The expected paths are built from `dir` while the command
// reports canonical ones, so `/tmp` must not itself be a symbolic link.
class RevealItem : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sash-opener-reveal-XXXXXX";
    // mkdtemp fills in the X's in place, so `pattern` holds the real name only after it has
    // succeeded.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = fs::path(pattern);
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "folder" / "file $(x).txt") << "x";
    fs::create_symlink(dir / "folder" / "file $(x).txt", dir / "link");
  }
  // remove_all deletes symbolic links without following them, so `link` and the self-referring
  // `loop` of a later test do no harm here.
  void TearDown() override { fs::remove_all(dir); }

  Answer reveal(const std::string& path) { return harness.call("reveal_item_in_dir", Json{{"path", path}}); }

  fs::path dir;
  PluginHarness harness;
};

TEST_F(RevealItem, ShowsTheCanonicalItemInTheFileManager) {
  const std::string item = (dir / "folder" / "file $(x).txt").string();
  // The detour through `..` must be resolved before the hand-off, so this call and the one through
  // the link both record the plain path of the file. The folder is shown as an item itself, not
  // replaced by its contents.
  const Answer direct = reveal((dir / "folder" / ".." / "folder" / "file $(x).txt").string());
  EXPECT_TRUE(direct.reply.ok()) << direct.body();
  EXPECT_EQ(direct.body(), "null");
  EXPECT_TRUE(reveal((dir / "link").string()).reply.ok());  // links are followed
  EXPECT_TRUE(reveal((dir / "folder").string()).reply.ok());
  EXPECT_EQ(harness.launcher->handoffs(), (std::vector<Handoff>{{"show_item", {item}},
                                                                {"show_item", {item}},
                                                                {"show_item", {(dir / "folder").string()}}}));
}

TEST_F(RevealItem, OpensTheContainingFolderWhenNoFileManagerAnswers) {
  // A failed `show_item` is still recorded, followed by `open_path` on the parent folder. The
  // caller sees success and never learns of the first error.
  harness.launcher->show_error = "The name org.freedesktop.FileManager1 was not provided by any .service files";
  EXPECT_TRUE(reveal((dir / "folder" / "file $(x).txt").string()).reply.ok());
  const std::string item = (dir / "folder" / "file $(x).txt").string();
  EXPECT_EQ(harness.launcher->handoffs(),
            (std::vector<Handoff>{{"show_item", {item}}, {"open_path", {(dir / "folder").string()}}}));

  // With both steps failing, the reply is the error of the second one, opening the folder.
  harness.launcher->open_error = "Operation not supported";
  EXPECT_EQ(reveal(item).error(), "Operation not supported");
}

TEST_F(RevealItem, SystemErrorsCarryTheirNumber) {
  // The path is resolved before any hand-off, so these failures reach the caller as the system's
  // text and number. The numbers are Linux's: 2 is ENOENT, 20 ENOTDIR, 22 EINVAL and 40 ELOOP.
  EXPECT_EQ(reveal((dir / "missing").string()).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(reveal((dir / "folder" / "file $(x).txt" / "below").string()).error(), "Not a directory (os error 20)");
  EXPECT_EQ(reveal("").error(), "No such file or directory (os error 2)");
  // Cut at the NUL, this would name the folder, which exists.
  EXPECT_EQ(reveal((dir / "folder").string() + std::string(1, '\0') + "x").error(), "Invalid argument (os error 22)");
  // A link that points to itself can never be resolved.
  fs::create_symlink(dir / "loop", dir / "loop");
  EXPECT_EQ(reveal((dir / "loop").string()).error(), "Too many levels of symbolic links (os error 40)");
  EXPECT_TRUE(harness.launcher->handoffs().empty());
}

TEST_F(RevealItem, TheRootHasNoParent) {
  // All of these resolve to `/`, which is the path the message names whatever the spelling. The
  // root is refused before the file manager is asked.
  for (const char* root : {"/", "//", "/..", "/./.", "/tmp/.."})
    EXPECT_EQ(reveal(root).error(), "Path doesn't have a parent: /") << root;
  EXPECT_TRUE(harness.launcher->handoffs().empty());
}

TEST_F(RevealItem, RelativePathsCountFromTheWorkingDirectory) {
  // The working directory belongs to the whole process. It is put back before the checks, so a
  // failure cannot leave later tests in a folder that TearDown deletes. By then the call has its
  // answer, so the path has already been resolved.
  const fs::path before = fs::current_path();
  fs::current_path(dir / "folder");
  const Answer answer = reveal("file $(x).txt");
  fs::current_path(before);
  EXPECT_TRUE(answer.reply.ok()) << answer.body();
  EXPECT_EQ(harness.launcher->handoffs(),
            (std::vector<Handoff>{{"show_item", {(dir / "folder" / "file $(x).txt").string()}}}));
}

TEST_F(RevealItem, ArgumentErrors) {
  EXPECT_EQ(harness.call("reveal_item_in_dir", Json::object()).error(),
            "invalid args `path` for command `reveal_item_in_dir`: command reveal_item_in_dir missing required key path");
  // An object is called a "map" in the message, as an array is a "sequence".
  EXPECT_EQ(harness.call("reveal_item_in_dir", Json{{"path", Json::object()}}).error(),
            "invalid args `path` for command `reveal_item_in_dir`: invalid type: map, expected a string");
}

TEST(OpenerSetup, NeedsThePermissionSetAndTheTaskPool) {
  // Made without the harness, because the set-up itself is under test here. Empty services lack
  // both things the plugin needs.
  auto plugin = make_plugin(std::make_shared<RecordingLauncher>());
  const auto ready = plugin->setup(PluginServices{});
  ASSERT_FALSE(ready.ok());
  EXPECT_EQ(ready.error(), "the link opener needs the permission set and the task pool");

  // The reply is collected through a promise, so it does not matter whether it comes during
  // `handle` or later from another thread.
  std::promise<Reply> replied;
  Invocation invocation{CallRecord{.command = "open_url", .payload = Json{{"url", "https://example.com"}}}, {}, {}};
  // After a failed set-up the plugin still recognises its command and answers with an error, so
  // the caller is not left waiting.
  EXPECT_TRUE(plugin->handle(invocation, Resolver([&](Reply r) { replied.set_value(std::move(r)); })));
  const Reply reply = replied.get_future().get();
  // The body is JSON text, so the quotation marks are part of the expected value.
  EXPECT_EQ(std::get<std::string>(reply.body), R"("the link opener was used before its set-up")");
}

}  // namespace
}  // namespace sash::opener::testing
