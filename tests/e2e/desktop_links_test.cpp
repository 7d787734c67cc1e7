// Links for other programs (mailto: and the like) go to the desktop's
// program after the user says so, and leave the page where it was.
#include <gtest/gtest.h>

#include <fstream>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::desktop_links_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

}  // namespace
}  // namespace e2e::desktop_links_test
