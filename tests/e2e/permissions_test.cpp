// Permission prompts in the real engine: the question the user is asked, the
// answer given by keyboard, and the answer remembered by the next run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness/display.hpp"
#include "harness/fake_notifications.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/window_driver.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The engine lets a page ask for notifications only in answer to the user
// (a key here), as browsers do.
const char* kNotifyingPage = R"(<script>
  report('state', Notification.permission);
  navigator.permissions.query({name: 'notifications'}).then(s => report('query', s.state));
  addEventListener('keydown', () => Notification.requestPermission().then(answer => {
    report('answer', answer);
    if (answer === 'granted') new Notification('Hello', {body: 'from the page'});
  }), {once: true});</script>)";

const char* kLocatingPage = R"(<script>
  navigator.permissions.query({name: 'geolocation'}).then(s => report('query', s.state));
  navigator.geolocation.getCurrentPosition(() => report('located', 'position'), e => report('located', e.code));
</script>)";

struct Session {
  Display& display;
  PageServer& server;
  std::unique_ptr<Process> shell;
  Session(Display& d, PageServer& s, const fs::path& data, const std::string& bus, const std::string& path)
      : display(d), server(s) {
    ShellOptions options{server.url(path), data};
    options.session_bus = bus;
    shell = start_shell(&display, options);
  }
  ~Session() {
    if (shell) shell->kill();
  }
  // Presses a key in the page, as the user who makes it ask.
  void press_key() {
    auto window = WindowDriver::find(display, "Vornaset");
    if (!window) return;
    window->activate();
    window->click(600, 400);
    window->keys("x");
  }
  // Answers the question the program asks, by keyboard, and returns the window list it was seen in.
  std::string answer(const std::string& keys) {
    auto dialog = WindowDriver::find(display, "Permission request");
    if (!dialog) return "no dialog: " + display.tool("xwininfo -root -tree");
    const std::string tree = display.tool("xwininfo -root -tree");
    dialog->activate();
    dialog->keys(keys);
    return tree;
  }
};

TEST(Permissions, ANotificationRequestIsAskedAnsweredByKeyboardAndRememberedAfterARestart) {
  SessionBus bus;
  FakeNotifications notices(bus.address());
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + kNotifyingPage);
  TempDir data;
  {
    Session run(display, server, data.path(), bus.address(), "/vornaset");
    auto state = server.next_report("state");
    ASSERT_TRUE(state) << run.shell->stderr_text();
    EXPECT_EQ(*state, "default");
    auto query = server.next_report("query");
    ASSERT_TRUE(query);
    EXPECT_EQ(*query, "prompt");
    run.press_key();
    run.answer("alt+a");
    auto answer = server.next_report("answer");
    ASSERT_TRUE(answer) << run.shell->stderr_text();
    EXPECT_EQ(*answer, "granted");

    auto shown = notices.next();
    ASSERT_TRUE(shown) << run.shell->stderr_text();
    EXPECT_EQ(shown->summary, "Hello");
    EXPECT_EQ(shown->body, "from the page");
    EXPECT_EQ(shown->app_name, "Vornaset");
  }
  // The answer is in the profile folder, under the page's origin.
  const auto kept = json::parse(read_file(data.path() / "com.vornaset.app" / "permissions.json"), nullptr, false);
  EXPECT_EQ(kept["origins"][server.origin()]["notifications"], "allow") << kept.dump();

  // The next run knows it: no question, and the notification shows.
  Session again(display, server, data.path(), bus.address(), "/vornaset");
  auto state = server.next_report("state");
  ASSERT_TRUE(state) << again.shell->stderr_text();
  EXPECT_EQ(*state, "granted");
  auto query = server.next_report("query");
  ASSERT_TRUE(query);
  EXPECT_EQ(*query, "granted");
  again.press_key();
  auto answer = server.next_report("answer");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "granted");
  auto shown = notices.next();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->summary, "Hello");
  EXPECT_FALSE(find_window(display, "Permission request")) << "asked again";
}

TEST(Permissions, ADenialIsRememberedAndEscapeDecidesNothing) {
  SessionBus bus;
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + kLocatingPage);
  TempDir data;
  const int denied = 1;  // GeolocationPositionError.PERMISSION_DENIED
  {
    // Escape closes the question: refused this time, and nothing kept.
    Session run(display, server, data.path(), bus.address(), "/vornaset");
    const std::string tree = run.answer("Escape");
    EXPECT_NE(tree.find("Permission request"), std::string::npos) << tree;
    auto located = server.next_report("located");
    ASSERT_TRUE(located) << run.shell->stderr_text();
    EXPECT_EQ(*located, denied);
  }
  EXPECT_FALSE(fs::exists(data.path() / "com.vornaset.app" / "permissions.json"));
  {
    // Asked again; this time Deny.
    Session run(display, server, data.path(), bus.address(), "/vornaset");
    run.answer("alt+d");
    auto located = server.next_report("located");
    ASSERT_TRUE(located) << run.shell->stderr_text();
    EXPECT_EQ(*located, denied);
  }
  // Remembered: refused at once, with no question.
  const auto kept = json::parse(read_file(data.path() / "com.vornaset.app" / "permissions.json"), nullptr, false);
  EXPECT_EQ(kept["origins"][server.origin()]["geolocation"], "deny") << kept.dump();
  Session again(display, server, data.path(), bus.address(), "/vornaset");
  // A page may ask what it would be told: the remembered answer. (The two
  // runs above asked too; their answers depend on when the question closed.)
  for (int run = 0; run < 2; ++run) ASSERT_TRUE(server.next_report("query"));
  auto query = server.next_report("query");
  ASSERT_TRUE(query) << again.shell->stderr_text();
  EXPECT_EQ(*query, "denied");
  auto located = server.next_report("located", std::chrono::seconds(120));
  ASSERT_TRUE(located) << again.shell->stderr_text()
                       << (find_window(display, "Permission request") ? "asked again" : "no question either");
  EXPECT_EQ(*located, denied);
  EXPECT_FALSE(find_window(display, "Permission request")) << "asked again";
}

}  // namespace
}  // namespace e2e
