// What becomes of text the user types into the page: closing the window with
// some unsaved asks the page first, and a misspelled word is marked.
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::typed_text_test {
namespace {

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
}  // namespace e2e::typed_text_test
