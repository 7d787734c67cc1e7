// What keeps a user's work when things go wrong around the page: closing the
// window asks the page first, a second launch hands over to the running copy,
// links for other programs leave the page where it was, and typing is
// spell-checked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::user_work_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Clicks the page's field (at height `y`) and types once it has the focus:
// keys typed before would go elsewhere. The field reports "focused".
bool type_into_field(const WindowDriver& window, PageServer& server, int y, const std::string& text) {
  window.activate();
  window.click(300, y);
  if (!server.next_report("focused")) return false;
  window.type(text);
  return true;
}

// A notes page: what is typed is reported as it changes, and leaving with
// unsaved text makes the engine ask.
const char* kNotesPage = R"(<title>Notes</title>
  <textarea id="note" style="position:fixed;left:0;top:0;width:100%;height:100%;font-size:40px"></textarea>
  <script>
    const note = document.getElementById('note');
    note.addEventListener('focus', () => report('focused', true));
    note.addEventListener('input', () => report('typed', note.value));
    addEventListener('beforeunload', (e) => { if (note.value) { e.preventDefault(); e.returnValue = ''; } });
    report('loaded', true);
  </script>)";

TEST(Closing, UnsavedTextMakesThePageAskStayKeepsItAndLeaveEndsWithZero) {
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + kNotesPage);
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  ASSERT_TRUE(server.next_report("loaded")) << shell->stderr_text();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  ASSERT_TRUE(type_into_field(*window, server, 200, "draft")) << shell->stderr_text();
  // Any text will do: the page asks while it holds some.
  ASSERT_TRUE(server.next_report("typed")) << shell->stderr_text();

  // The window manager's close: the page is asked, and Stay keeps the program and the text.
  display.tool("wmctrl -c Vornaset");
  auto question = WindowDriver::find(display, "Leave page?");
  ASSERT_TRUE(question) << shell->stderr_text();
  question->activate();
  question->keys("alt+s");
  ASSERT_TRUE(eventually([&] { return !find_window(display, "Leave page?"); }));
  EXPECT_TRUE(shell->running()) << shell->stderr_text();

  // Asked again, so the text is still there (the page asks only while it
  // holds some); Leave ends the program as a normal close.
  display.tool("wmctrl -c Vornaset");
  question = WindowDriver::find(display, "Leave page?");
  ASSERT_TRUE(question) << shell->stderr_text();
  question->activate();
  question->keys("alt+l");
  EXPECT_EQ(shell->wait(60s), 0) << shell->stderr_text();
}

// The page reports what it finds stored, writes one value before a second
// launch and one when it gets the focus back, and reports focus and blur.
const char* kStoragePage = R"(<script>
  const stored = {before: localStorage.getItem('before'), after: localStorage.getItem('after')};
  localStorage.setItem('before', 'written before the second launch');
  addEventListener('focus', () => {
    localStorage.setItem('after', 'written after it');
    report('focus', true);
  });
  addEventListener('blur', () => report('blur', true));
  report('loaded', stored);
</script>)";

TEST(SecondLaunch, HandsOverToTheRunningCopyWhichComesForwardAndKeepsItsData) {
  SessionBus bus;
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + kStoragePage);
  TempDir data;
  ShellOptions options{server.url("/vornaset"), data.path()};
  options.session_bus = bus.address();
  auto first = start_shell(&display, options);
  auto loaded = server.next_report("loaded");
  ASSERT_TRUE(loaded) << first->stderr_text();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  display.tool("timeout 30 xdotool windowminimize --sync " + window->id());
  ASSERT_TRUE(server.next_report("blur")) << first->stderr_text();

  auto second = start_shell(&display, options);
  EXPECT_EQ(second->wait(60s), 0) << second->stderr_text();
  EXPECT_NE(second->stderr_text().find("already running"), std::string::npos) << second->stderr_text();
  // The running copy came forward: its page has the focus, and it kept running.
  ASSERT_TRUE(server.next_report("focus")) << first->stderr_text();
  EXPECT_TRUE(first->running());

  display.tool("wmctrl -c Vornaset");
  ASSERT_EQ(first->wait(60s), 0) << first->stderr_text();
  auto again = start_shell(&display, options);
  loaded = server.next_report("loaded");
  ASSERT_TRUE(loaded) << again->stderr_text();
  EXPECT_EQ((*loaded)["before"], "written before the second launch");
  EXPECT_EQ((*loaded)["after"], "written after it");
}

TEST(SecondLaunch, WithoutASessionBusTheProfileFolderStillAllowsOneCopy) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() +
                               "<script>report('loaded', true)</script>");
  TempDir data;
  auto first = start_shell(&display, {server.url("/vornaset"), data.path()});
  ASSERT_TRUE(server.next_report("loaded")) << first->stderr_text();
  auto second = start_shell(&display, {server.url("/vornaset"), data.path()});
  EXPECT_EQ(second->wait(60s), 0) << second->stderr_text();
  EXPECT_NE(second->stderr_text().find("is already running with the profile folder " +
                                       (data.path() / "com.vornaset.app").string()),
            std::string::npos)
      << second->stderr_text();
  EXPECT_TRUE(first->running());
  // Another profile folder is another user's: it runs.
  TempDir other;
  auto third = start_shell(&display, {server.url("/vornaset"), other.path()});
  EXPECT_TRUE(server.next_report("loaded")) << third->stderr_text();
}

// Two profile folders are two users' data: on one session bus each runs a
// copy of its own, and a launch on either folder hands over to that folder's copy.
TEST(SecondLaunch, OnAnotherProfileFolderRunsBesideTheFirstOnOneBus) {
  SessionBus bus;
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() +
                               "<script>report('loaded ' + location.search.slice(1), true)</script>");
  TempDir data_a, data_b;
  const auto launch = [&](const TempDir& data, const char* name) {
    ShellOptions options{server.url("/vornaset?") + name, data.path()};
    options.session_bus = bus.address();
    return start_shell(&display, options);
  };
  auto first = launch(data_a, "a");
  ASSERT_TRUE(server.next_report("loaded a")) << first->stderr_text();
  auto beside = launch(data_b, "b");
  ASSERT_TRUE(server.next_report("loaded b")) << beside->stderr_text();
  EXPECT_TRUE(first->running());
  EXPECT_TRUE(beside->running()) << beside->stderr_text();

  for (const auto* data : {&data_a, &data_b}) {
    auto again = launch(*data, "again");
    EXPECT_EQ(again->wait(60s), 0) << again->stderr_text();
    EXPECT_NE(again->stderr_text().find("is already running; its window was brought to the front."),
              std::string::npos)
        << again->stderr_text();
  }
  EXPECT_TRUE(first->running());
  EXPECT_TRUE(beside->running());
}

// A desktop whose mail program is a recorder: the test's own XDG folders
// register it for mailto: links.
struct MailDesktop {
  TempDir root;
  fs::path opened = root.path() / "opened.txt";
  fs::path data = root.path() / "data";
  fs::path config = root.path() / "config";
  MailDesktop() {
    fs::create_directories(data / "applications");
    fs::create_directories(config);
    const fs::path recorder = root.path() / "record-link";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    std::ofstream(data / "applications" / "recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Mail Recorder\nExec=" << recorder.string()
        << " %u\nMimeType=x-scheme-handler/mailto;\n";
    std::ofstream(config / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/mailto=recorder.desktop\n";
  }
};

TEST(DesktopLinks, AMailtoLinkGoesToTheDesktopsProgramAndThePageStays) {
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  MailDesktop desktop;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(
    <style>a, button { display: block; width: 100%; height: 150px; font-size: 30px; margin: 0; }</style>
    <a id="mail" href="mailto:ada@example.com?subject=Hello">Write to Ada</a>
    <a id="odd" href="no-such-program-xyz:thing">Nothing opens this</a>
    <button id="alive">Still here?</button>
    <script>
      const page = Math.random();
      document.getElementById('alive').onclick = () => report('alive', page);
      report('loaded', page);
    </script>)");
  ShellOptions options{server.url("/vornaset"), desktop.data};
  options.env = {{"XDG_CONFIG_HOME", desktop.config.string()}};
  auto shell = start_shell(&display, options);
  auto loaded = server.next_report("loaded");
  ASSERT_TRUE(loaded) << shell->stderr_text();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  window->activate();

  // The mail link: asked, then handed to the recorder.
  window->click(300, 75);
  auto question = WindowDriver::find(display, "Open link?");
  ASSERT_TRUE(question) << shell->stderr_text();
  question->activate();
  question->keys("alt+o");
  ASSERT_TRUE(eventually([&] { return fs::exists(desktop.opened) && !read_file(desktop.opened).empty(); }))
      << shell->stderr_text();
  EXPECT_EQ(read_file(desktop.opened), "mailto:ada@example.com?subject=Hello\n");

  // The same document is still there.
  window->activate();
  window->click(300, 375);
  auto alive = server.next_report("alive");
  ASSERT_TRUE(alive) << shell->stderr_text();
  // The click was answered by the first document (its token), and no other
  // document had loaded before it.
  EXPECT_EQ(*alive, *loaded);
  EXPECT_FALSE(server.next_report("loaded", 0ms)) << "the page was loaded again";

  // A scheme no program handles: a notice, closed with Enter. (The user's
  // Open above lets the page ask again at once.)
  window->click(300, 225);
  auto notice = WindowDriver::find(display, "Open link?");
  ASSERT_TRUE(notice) << shell->stderr_text();
  notice->activate();
  notice->keys("Return");
  ASSERT_TRUE(eventually([&] { return !find_window(display, "Open link?"); }));
}

// How often `line` stands in the program's standard error.
int count_lines(const Process& shell, const std::string& line) {
  const std::string text = shell.stderr_text();
  int n = 0;
  for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST(DesktopLinks, OnlyTheUsersActionInTheTopDocumentRaisesTheQuestionWhichStaysShortAndPausesAfterCancel) {
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  SessionBus bus;
  AccessibilityBus accessibility(bus);  // before the program, which looks for it once
  MailDesktop desktop;
  PageServer server;
  // The same server named "localhost" is another origin: a frame of someone else's.
  const std::string frame_origin = "http://localhost:" + server.origin().substr(server.origin().rfind(':') + 1);
  server.page("/frame", R"(<style>body { margin: 0; } a { display: block; height: 150px; }</style>
    <a href="mailto:frame@example.com">a frame's link</a>)");
  // An address of two megabytes, as a page can make one.
  const std::string long_address = "mailto:ada@example.com?body=" + std::string(2 << 20, 'x') + "&end=1";
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(
    <style>body { margin: 0; } a, iframe { display: block; width: 100%; height: 150px; border: 0; }</style>
    <a id="long" href=")" + long_address + R"(">Write to Ada</a>
    <iframe src=")" + frame_origin + R"(/frame"></iframe>
    <script>
      // A timer needs no user at all.
      addEventListener('load', () => { setTimeout(() => { location.href = 'mailto:timer@example.com'; }, 0);
                                       report('loaded', true); });
    </script>)");
  ShellOptions options{server.url("/vornaset"), desktop.data};
  options.env = {{"XDG_CONFIG_HOME", desktop.config.string()}};
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);
  ASSERT_TRUE(server.next_report("loaded")) << shell->stderr_text();
  const std::string no_action = "[sash] a mailto: link was not offered to the desktop: no user action led to it";
  const std::string not_top =
      "[sash] a mailto: link was not offered to the desktop: the user did not act in the top document just before";
  const std::string too_soon =
      "[sash] a mailto: link was not offered to the desktop: its page asked again within 3 s of its last question";
  ASSERT_TRUE(eventually([&] { return count_lines(*shell, no_action) == 1; })) << shell->stderr_text();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  window->activate();

  // The user's click in the frame: the engine counts it as a user action of
  // the page, but it is not the top document's.
  window->click(300, 225);
  ASSERT_TRUE(eventually([&] { return count_lines(*shell, not_top) == 1; })) << shell->stderr_text();

  // The long link: asked, with its first 100 and last 99 characters.
  window->click(300, 75);
  ASSERT_TRUE(WindowDriver::find(display, "Open link?")) << shell->stderr_text();
  const std::string shown = long_address.substr(0, 100) + "\u2026" + long_address.substr(long_address.size() - 99);
  const AccessibleTree tree(bus, shell->pid());
  EXPECT_TRUE(eventually([&] { return tree.shows("label", shown); }));
  for (const auto& label : tree.names("label")) EXPECT_LE(label.size(), 300u) << label.substr(0, 300);
  auto cancel = [&] {
    auto dialog = WindowDriver::find(display, "Open link?");
    if (!dialog) return false;
    dialog->activate();
    dialog->keys("alt+c");
    return eventually([&] { return !find_window(display, "Open link?"); });
  };
  // Cancelled, and the same click at once: refused, and said so. (The main
  // window has the keys again once the question is gone.)
  auto dialog = WindowDriver::find(display, "Open link?");
  ASSERT_TRUE(dialog);
  dialog->activate();
  dialog->keys("alt+c");
  window->activate();
  window->click(300, 75);
  ASSERT_TRUE(eventually([&] { return count_lines(*shell, too_soon) >= 1; })) << shell->stderr_text();
  EXPECT_FALSE(find_window(display, "Open link?"));
  // Once the pause is over the same click asks again. (Each click before
  // that is refused with the line above.)
  ASSERT_TRUE(eventually([&] {
    window->click(300, 75);
    return WindowDriver::find(display, "Open link?", 500ms).has_value();
  })) << shell->stderr_text();
  ASSERT_TRUE(cancel());
  // The frame's and the timer's questions never came, and nothing was opened.
  EXPECT_FALSE(fs::exists(desktop.opened));
  EXPECT_EQ(count_lines(*shell, no_action), 1);
  EXPECT_EQ(count_lines(*shell, not_top), 1);
}

TEST(Spelling, AMisspelledWordInATextareaIsMarked) {
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(
    <style>body { margin: 0; background: #fff; }
      textarea { width: 100%; height: 300px; font: 48px sans-serif; color: #000; background: #fff; border: 0;
                 outline: none; caret-color: transparent; }</style>
    <textarea id="text" spellcheck="true"></textarea>
    <script>
      const text = document.getElementById('text');
      text.addEventListener('focus', () => report('focused', true));
      text.addEventListener('input', () => report('typed', text.value));
      report('loaded', true);
    </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  ASSERT_TRUE(server.next_report("loaded")) << shell->stderr_text();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  ASSERT_TRUE(type_into_field(*window, server, 100, "Thiss ")) << shell->stderr_text();
  auto typed = server.next_report("typed");
  while (typed && *typed != "Thiss ") typed = server.next_report("typed");
  ASSERT_TRUE(typed) << shell->stderr_text();

  // Black text on white: red under the word is the spelling mark.
  const auto red_pixels = [&] {
    const auto picture = window->capture(profile.path() / "spelling.png");
    int red = 0;
    for (int y = 0; y < std::min(picture.height, 300); ++y)
      for (int x = 0; x < std::min(picture.width, 600); ++x) {
        const auto p = picture.at(x, y);
        if (p.r > 150 && p.g < 110 && p.b < 110) ++red;
      }
    return red;
  };
  EXPECT_TRUE(eventually([&] { return red_pixels() > 5; }, 30s)) << shell->stderr_text();
}

}  // namespace
}  // namespace e2e::user_work_test
