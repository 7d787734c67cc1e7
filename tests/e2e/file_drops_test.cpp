// Files dragged from another program onto the local page, in the real engine:
// a small GTK drag source offers a file (or text), xdotool drags it across.
// The page's listeners get absolute paths; the page's own DOM sees no files.
#include <gtest/gtest.h>
#include <glib.h>

#include <fstream>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::file_drops_test {
namespace {

using namespace std::chrono_literals;

const std::string kPage = "sash://localhost/index.html";

// Keeps a log of every drag event and of the DOM's own drag events, and
// reports each event with the log so far.
std::string probe(const PageServer& server) {
  return server.report_function() + R"(
if (location.protocol === 'sash:') {
  const log = [];
  window.addEventListener('load', () => {
    for (const type of ['dragenter', 'dragover', 'drop']) {
      document.addEventListener(type, (e) => {
        const files = e.dataTransfer ? e.dataTransfer.files.length : 0;
        if (files) log.push('dom-' + type);
      }, true);
    }
    const names = ['sash://drag-enter', 'sash://drag-over', 'sash://drag-drop', 'sash://drag-leave'];
    Promise.all(names.map((name) => window.__SASH__.event.listen(name, (e) => {
      log.push(e.event);
      report('event', {event: e.event, payload: e.payload, log: log.slice()});
    }, {target: {kind: 'Window', label: 'main'}}))).then(() => report('ready', {}), (e) => report('ready', {error: String(e)}));
    // A call that stays open for as long as the page lives.
    window.__SASH__.core.invoke('test_hold');
  });
}
)";
}

std::optional<json> next_event(PageServer& server, const std::string& event) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return std::nullopt;
    auto report = server.next_report("event", left);
    if (!report || (*report)["event"] == event) return report;
  }
}

class FileDrops : public testing::Test {
 protected:
  FileDrops() : display_(/*with_window_manager=*/true) {}

  void SetUp() override {
    park_pointer(display_);
    ShellOptions options{kPage, profile_.path()};
    options.probe_script = probe(server_);
    options.extra_args = {"--held-calls", "yes"};
    shell_ = start_shell(&display_, options);
    auto ready = server_.next_report("ready");
    ASSERT_TRUE(ready) << shell_->stderr_text();
    ASSERT_FALSE(ready->contains("error")) << ready->dump();
    auto window = WindowDriver::find(display_, "Vornaset");
    ASSERT_TRUE(window);
    // Out of the drag source's corner.
    display_.tool("timeout 30 xdotool windowmove --sync " + window->id() + " 400 100");
  }

  // Starts the drag source with `arguments` and presses on it, then moves into the page.
  std::unique_ptr<Process> drag_from(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {DRAG_SOURCE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto source = std::make_unique<Process>(argv, std::map<std::string, std::string>{{"DISPLAY", display_.name()}});
    auto window = WindowDriver::find(display_, "Drag source");
    EXPECT_TRUE(window);
    if (!window) return source;
    window->activate();
    // Several small moves: GTK starts a drag only past its threshold, and the
    // target hears of it through motions.
    std::string gesture = "timeout 30 xdotool mousemove 60 60 mousedown 1";
    for (int x = 70; x <= 700; x += 30) gesture += " mousemove " + std::to_string(x) + " " + std::to_string(60 + x / 3);
    display_.tool(gesture);
    return source;
  }

  // Writes `file` and drags it from the drag source into the page.
  std::unique_ptr<Process> drag_file(const std::filesystem::path& file) {
    std::ofstream(file) << "dropped\n";
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    auto source = drag_from({"--uri", uri});
    g_free(uri);
    return source;
  }

  // Waits for drag-enter, nudging the pointer meanwhile: on a busy machine the
  // drag may begin only after the gesture's last motion, and the view hears of
  // a drag only through motions that come after it began.
  std::optional<json> wait_for_enter() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (int step = 0; std::chrono::steady_clock::now() < deadline; ++step) {
      if (auto report = server_.next_report("event", 1s)) {
        if ((*report)["event"] == "sash://drag-enter") return report;
        continue;
      }
      move_to(700 + step % 2 * 10, 293);
    }
    return std::nullopt;
  }

  void move_to(int x, int y) { display_.tool("timeout 30 xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)); }
  void release() { display_.tool("timeout 30 xdotool mouseup 1"); }

  Display display_;
  PageServer server_;
  TempDir profile_;
  std::unique_ptr<Process> shell_;
};

TEST_F(FileDrops, TextReportsNothingAFileArrivesWithItsAbsolutePath) {
  // Text first: if it were reported, the file drag's log would show it.
  auto text_source = drag_from({"--text", "just some text"});
  move_to(720, 320);
  release();
  text_source->kill();

  TempDir files;
  const auto file = files.path() / "with space.txt";
  auto source = drag_file(file);

  auto entered = wait_for_enter();
  ASSERT_TRUE(entered) << shell_->stderr_text();
  EXPECT_EQ(entered->at("payload").at("paths"), json::array({file.string()}));
  EXPECT_EQ(entered->at("log"), json::array({"sash://drag-enter"}));
  const json& at = entered->at("payload").at("position");
  EXPECT_GT(at.at("x").get<int>(), 0);
  EXPECT_GT(at.at("y").get<int>(), 0);

  move_to(740, 330);
  ASSERT_TRUE(next_event(server_, "sash://drag-over"));
  release();
  auto dropped = next_event(server_, "sash://drag-drop");
  ASSERT_TRUE(dropped) << shell_->stderr_text();
  EXPECT_EQ(dropped->at("payload").at("paths"), json::array({file.string()}));
  // No leave came before the drop, and the page's DOM saw no file.
  for (const auto& name : dropped->at("log")) {
    EXPECT_NE(name, "sash://drag-leave");
    EXPECT_NE(name.get<std::string>().rfind("dom-", 0), 0u) << name;
  }
  EXPECT_EQ(dropped->at("log").front(), "sash://drag-enter");
  EXPECT_TRUE(shell_->running());
}

// Released before the drag source has answered what it carries: the drop
// waits for the answer and then arrives, as the user meant.
TEST_F(FileDrops, ADropBeforeTheDataIsAnsweredArrivesOnceItIs) {
  TempDir files;
  const auto file = files.path() / "quick.txt";
  std::ofstream(file) << "dropped\n";
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  auto source = drag_from({"--uri", uri, "--late"});
  g_free(uri);
  // The view has asked for the data once the source says so; until then the
  // pointer is nudged, as the drag may begin after the gesture's motions.
  int step = 0;
  ASSERT_TRUE(eventually([&] {
    if (source->stdout_text().find("asked") != std::string::npos) return true;
    move_to(700 + step++ % 2 * 10, 293);
    return false;
  })) << shell_->stderr_text();
  release();
  auto dropped = next_event(server_, "sash://drag-drop");
  ASSERT_TRUE(dropped) << shell_->stderr_text();
  EXPECT_EQ(dropped->at("payload").at("paths"), json::array({file.string()}));
  EXPECT_EQ(dropped->at("log"), json::array({"sash://drag-enter", "sash://drag-drop"}));
}

TEST_F(FileDrops, ACancelledDragReportsLeave) {
  TempDir files;
  auto source = drag_file(files.path() / "a.txt");
  ASSERT_TRUE(wait_for_enter()) << shell_->stderr_text();
  display_.tool("timeout 30 xdotool key Escape");
  auto left = next_event(server_, "sash://drag-leave");
  ASSERT_TRUE(left) << shell_->stderr_text();
  EXPECT_EQ(left->at("payload"), nullptr);
}

// The window closed under a drag, with a call still open and listeners
// live: every handler of the window goes with it (a late signal would reach
// freed memory, which the sanitizer run reports), and the program ends as
// for any close.
TEST_F(FileDrops, ClosingTheWindowDuringADragEndsCleanly) {
  TempDir files;
  auto source = drag_file(files.path() / "a.txt");
  ASSERT_TRUE(wait_for_enter()) << shell_->stderr_text();
  display_.tool("wmctrl -c Vornaset");
  EXPECT_EQ(shell_->wait(60s), 0) << shell_->stderr_text();
  move_to(650, 300);
  release();
}

}  // namespace
}  // namespace e2e::file_drops_test
