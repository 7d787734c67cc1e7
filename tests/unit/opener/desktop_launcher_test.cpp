// The real hand-off, run against the tests' own desktop: GIO chooses the
// recorder as the default handler, and a fake file manager answers on a
// private bus. What the recorder writes down is exactly what a browser or a
// file manager would have been given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "desktop_environment.hpp"
#include "fake_file_manager.hpp"
#include "sash/opener/launcher.hpp"
#include "sash/opener/plugin.hpp"
#include "sash/task_pool.hpp"

namespace sash::opener::testing {
namespace {

namespace fs = std::filesystem;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override { DesktopEnvironment::get().set_up(); }
  void TearDown() override { DesktopEnvironment::get().tear_down(); }
};
// Registered while globals are initialised, so the desktop is ready before the first test runs.
// GoogleTest takes ownership of the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// The reference value for the file manager tests, with spaces and percent signs escaped. A failed
// conversion gives an empty text; g_free accepts null.
std::string file_uri(const fs::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

// Each test starts with no records and a work folder named after itself, so one test's trap files
// cannot be mistaken for another's.
class DesktopLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop().clear_records();
    work = desktop().root() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(work);
  }
  static DesktopEnvironment& desktop() { return DesktopEnvironment::get(); }

  // Runs a shell on the text would leave one of these files behind.
  std::string traps() const {
    // Three ways of making a shell run `touch`, then quotes, wildcards, a percent code, a tab and
    // a newline. The absolute paths make a sprung trap visible whatever the working directory of
    // the started program.
    return "$(touch " + (work / "trap1").string() + ")`touch " + (work / "trap2").string() + "`;touch " +
           (work / "trap3").string() + ";|&<>'\"\\ *?[a]{b,c}~!#%25\t\n";
  }
  void expect_no_trap_sprung() const {
    for (const char* trap : {"trap1", "trap2", "trap3"}) EXPECT_FALSE(fs::exists(work / trap)) << trap;
  }

  std::shared_ptr<Launcher> launcher = desktop_launcher();
  fs::path work;
};

TEST_F(DesktopLauncher, OpenUrlGivesTheDefaultHandlerTheAddressAsOneArgument) {
  const std::string urls[] = {
      "https://example.com/path?q=1#frag",
      "https://example.com/" + traps(),
      "http://example.com/a b",
      "mailto:someone@example.com?subject=" + traps(),
  };
  for (const std::string& url : urls) {
    const Result<void> opened = launcher->open_url(url);
    ASSERT_TRUE(opened.ok()) << opened.error();
    // Waiting inside the loop ties each record to its own address. A list of exactly one text
    // shows that the address was not split at its spaces or newline.
    EXPECT_EQ(desktop().wait_for_record(), std::vector<std::string>{url});
  }
  expect_no_trap_sprung();
}

TEST_F(DesktopLauncher, OpenUrlWithoutAHandlerFailsAndStartsNothing) {
  // The tests' desktop has no handler for `tel`, so GIO finds nothing to start. The error's
  // wording is left open; it only has to say something.
  const Result<void> opened = launcher->open_url("tel:+15551234");
  ASSERT_FALSE(opened.ok());
  EXPECT_FALSE(opened.error().empty());
  EXPECT_FALSE(desktop().any_record());
}

TEST_F(DesktopLauncher, TextsHoldingANulAreRefused) {
  // The NUL is added as a character because a literal would end there. Cut at that point, the text
  // would be a valid address that opens, so the launcher has to refuse it outright. The last case
  // puts the NUL in the program's name instead.
  const std::string cut = std::string("https://example.com/") + '\0' + "rest";
  for (const Result<void>& result : {launcher->open_url(cut), launcher->open_path(cut), launcher->open_with(RECORDER, cut),
                                     launcher->open_with(std::string(RECORDER) + '\0', "x")})
    EXPECT_EQ(result.ok() ? "(opened)" : result.error(), "Invalid argument (os error 22)");
  EXPECT_FALSE(desktop().any_record());
}

// GIO gives a handler a local file as its path, even for a %u field.
TEST_F(DesktopLauncher, OpenPathOpensAFolderWithTheFolderHandler) {
  const fs::path folder = work / "a folder $(x)";
  fs::create_directories(folder);
  const Result<void> opened = launcher->open_path(folder.string());
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(desktop().wait_for_record(), std::vector<std::string>{folder.string()});
}

TEST_F(DesktopLauncher, OpenPathWithoutAHandlerFails) {
  // The only handler for local things is the one for folders, so an existing text file fails just
  // as a missing path does.
  std::ofstream(work / "notes.txt") << "text";
  EXPECT_FALSE(launcher->open_path((work / "notes.txt").string()).ok());
  EXPECT_FALSE(launcher->open_path((work / "missing").string()).ok());
  EXPECT_FALSE(desktop().any_record());
}

TEST_F(DesktopLauncher, OpenWithStartsTheProgramWithTheTextAsItsOnlyArgument) {
  const std::string url = "https://example.com/" + traps();
  const Result<void> opened = launcher->open_with(RECORDER, url);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(desktop().wait_for_record(), std::vector<std::string>{url});
  expect_no_trap_sprung();

  // The program's name is a name, not a command line.
  const Result<void> missing = launcher->open_with(std::string(RECORDER) + " --flag", "x");
  // No program has a name ending in " --flag". Splitting at the space would have started the
  // recorder; instead the error quotes the name in full.
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("--flag"), std::string::npos) << missing.error();
  EXPECT_FALSE(desktop().any_record());
}

TEST_F(DesktopLauncher, ShowItemAsksTheFileManagerForTheItemsUri) {
  // The fake has to be on the bus before the item is shown. The file's name holds spaces and a
  // percent sign, so an unescaped URI would not match.
  FakeFileManager file_manager(desktop().bus_address());
  const fs::path item = work / "report 100% $(x).txt";
  std::ofstream(item) << "x";
  const Result<void> shown = launcher->show_item(item);
  ASSERT_TRUE(shown.ok()) << shown.error();
  const auto calls = file_manager.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].uris, std::vector<std::string>{file_uri(item)});
  EXPECT_EQ(calls[0].startup_id, "");
  EXPECT_FALSE(desktop().any_record());
}

TEST_F(DesktopLauncher, ShowItemFailsWhenNoFileManagerIsThere) {
  // First no file manager is on the bus at all, then one answers with a refusal. Both must count
  // as failure, since that is what makes the plugin fall back to opening the folder.
  EXPECT_FALSE(launcher->show_item(work).ok());
  FakeFileManager refusing(desktop().bus_address(), true);
  EXPECT_FALSE(launcher->show_item(work).ok());
  // The refusal really came from the fake: the call arrived there once.
  EXPECT_EQ(refusing.calls().size(), 1u);
}

// The whole command on the real hand-off: the plugin, its pool and its scope.
class RevealThroughThePlugin : public DesktopLauncher {
 protected:
  Reply reveal(const fs::path& path) {
    Invocation invocation{CallRecord{.command = "reveal_item_in_dir", .payload = Json{{"path", path.string()}}},
                          {"main", "main"}, {}};
    std::promise<Reply> replied;
    EXPECT_TRUE(plugin->handle(invocation, Resolver([&](Reply r) { replied.set_value(std::move(r)); })));
    // Blocks until the pool's worker has replied, which also keeps `replied` alive for the
    // callback that refers to it.
    return replied.get_future().get();
  }
  void SetUp() override {
    // The base set-up comes first, for the clean records and the work folder. The plugin must be
    // set up before `reveal` is used, or it would answer with an error.
    DesktopLauncher::SetUp();
    ASSERT_TRUE(plugin->setup(PluginServices{nullptr, &permissions, &tasks}).ok());
  }

  // Empty tables are enough because revealing an item needs no scope entry, unlike opening an
  // address or a path.
  PermissionSet permissions{AclTables{}};
  TaskPool tasks{2};
  // Declared last and so destroyed first, before the permissions and the pool it was given
  // pointers to.
  std::unique_ptr<Plugin> plugin = make_plugin();
};

TEST_F(RevealThroughThePlugin, ShowsTheItemWhenAFileManagerAnswers) {
  FakeFileManager file_manager(desktop().bus_address());
  const fs::path item = work / "item";
  std::ofstream(item) << "x";
  // The `.` in the path is gone from the URI the file manager receives, as the plugin resolves the
  // path first.
  EXPECT_TRUE(reveal(work / "." / "item").ok());
  ASSERT_EQ(file_manager.calls().size(), 1u);
  EXPECT_EQ(file_manager.calls()[0].uris, std::vector<std::string>{file_uri(item)});
  EXPECT_FALSE(desktop().any_record());
}

TEST_F(RevealThroughThePlugin, OpensTheContainingFolderOtherwise) {
  const fs::path item = work / "item";
  std::ofstream(item) << "x";
  // No fake file manager exists in this test, so showing fails and the plugin opens the parent.
  // The recorder, as the folder handler, receives the work folder and not the item.
  const Reply reply = reveal(item);
  EXPECT_TRUE(reply.ok()) << std::get<std::string>(reply.body);
  EXPECT_EQ(desktop().wait_for_record(), std::vector<std::string>{work.string()});
}

}  // namespace
}  // namespace sash::opener::testing
