// Permission prompts in the real engine: the question the user is asked, the
// answer given by keyboard, and the answer remembered by the next run.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/fake_notifications.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::permissions_test {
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

// A loopback port that takes connections and never answers: a navigation to it
// stays pending, and the document that started it keeps running.
class SilentPort {
 public:
  SilentPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no loopback port to hold a navigation on");
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

std::optional<json> kept_answers(const TempDir& data) {
  const auto kept = json::parse(read_file(data.path() / "com.vornaset.app" / "permissions.json"), nullptr, false);
  if (!kept.is_object() || !kept.contains("origins")) return std::nullopt;
  return kept["origins"];
}

TEST(Permissions, ARequestDuringARedirectToAnotherSiteIsChargedToThePageThatAsked) {
  SessionBus bus;
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  SilentPort elsewhere;
  const std::string destination = "http://localhost:" + std::to_string(elsewhere.port());
  // The page leaves through a redirect to a server that never answers, and asks
  // for the location while the redirect is pending. (The page's own requests
  // stall once it is leaving, so it reports nothing after this.)
  server.page("/go", "", "text/plain", {{"Location", destination + "/slow"}});
  server.page("/vornaset", R"(<!doctype html><script>
    addEventListener('load', () => {
      location.href = '/go';
      setTimeout(() => navigator.geolocation.getCurrentPosition(() => {}, () => {}), 1500);
    });</script>)");
  TempDir data;
  Session run(display, server, data.path(), bus.address(), "/vornaset");
  ASSERT_TRUE(server.next_report("request /go")) << run.shell->stderr_text();
  ASSERT_TRUE(eventually([&] { return find_window(display, "Permission request").has_value(); }))
      << run.shell->stderr_text();
  run.answer("alt+d");
  // The answer is kept before the page hears it.
  std::optional<json> origins;
  ASSERT_TRUE(eventually([&] { return (origins = kept_answers(data)) && !origins->empty(); }))
      << run.shell->stderr_text();
  EXPECT_EQ((*origins)[server.origin()]["geolocation"], "deny") << origins->dump();
  EXPECT_FALSE(origins->contains(destination)) << origins->dump();
}

TEST(Permissions, AFramesRequestIsChargedToTheTopPageAsTheEnginesOwnQueriesAre) {
  SessionBus bus;
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  // The same server named "localhost" is another origin than 127.0.0.1.
  const std::string frame_origin = "http://localhost:" + server.origin().substr(server.origin().rfind(':') + 1);
  // Once answered, the frame asks the engine what it would be told.
  server.page("/frame", "<!doctype html><script>" + server.report_function() + R"(
    const then = (value) => navigator.permissions.query({name: 'geolocation'})
        .then(s => report('located', {value, state: s.state}));
    navigator.geolocation.getCurrentPosition(() => then('position'), e => then(e.code));</script>)");
  server.page("/vornaset", "<!doctype html>" + std::string(PageServer::report_script()) +
                               "<iframe allow=\"geolocation\" src=\"" + frame_origin + "/frame\"></iframe>");
  TempDir data;
  Session run(display, server, data.path(), bus.address(), "/vornaset");
  ASSERT_TRUE(eventually([&] { return find_window(display, "Permission request").has_value(); }))
      << run.shell->stderr_text();
  run.answer("alt+a");
  const auto located = server.next_report("located");
  ASSERT_TRUE(located) << run.shell->stderr_text();
  EXPECT_EQ((*located)["state"], "granted") << located->dump();
  const auto origins = kept_answers(data);
  ASSERT_TRUE(origins);
  EXPECT_EQ((*origins)[server.origin()]["geolocation"], "allow") << origins->dump();
  EXPECT_FALSE(origins->contains(frame_origin)) << origins->dump();
}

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

// The profile folder of a user who answered the origin's questions before.
void remembered(const TempDir& data, const std::string& origin, const json& answers) {
  fs::create_directories(data.path() / "com.vornaset.app");
  std::ofstream(data.path() / "com.vornaset.app" / "permissions.json")
      << json{{"version", 1}, {"origins", {{origin, answers}}}}.dump();
}

TEST(Permissions, AQueryTellsWhatTheUserAnsweredOnAnEarlierRun) {
  SessionBus bus;
  Display display;
  PageServer server;
  // Every name at once; a frame of the page's own asks too.
  const std::string ask_all = R"(<script>
    for (const name of ['notifications', 'geolocation', 'camera', 'microphone'])
      navigator.permissions.query({name}).then(s => report(where, {name, state: s.state}));</script>)";
  // A policy that allows no evaluated text: what answers the query is no page script either.
  const std::vector<std::pair<std::string, std::string>> no_eval = {{"Content-Security-Policy", "script-src 'unsafe-inline'"}};
  const char* html = "text/html; charset=utf-8";
  server.page("/frame", "<!doctype html><script>" + server.report_function() + "const where = 'frame';</script>" + ask_all,
              html, no_eval);
  server.page("/vornaset",
              std::string("<!doctype html>") + PageServer::report_script() + "<script>const where = 'top';</script>" +
                  ask_all + "<iframe src=\"/frame\"></iframe>",
              html, no_eval);
  for (const auto& [answer, state] : {std::pair{"deny", "denied"}, std::pair{"allow", "granted"}}) {
    TempDir data;
    remembered(data, server.origin(), {{"notifications", answer}, {"geolocation", answer}, {"camera", answer},
                                       {"microphone", answer}});
    Session run(display, server, data.path(), bus.address(), "/vornaset");
    for (const char* where : {"top", "frame"}) {
      std::map<std::string, std::string> told;
      for (int i = 0; i < 4; ++i) {
        const auto query = server.next_report(where);
        ASSERT_TRUE(query) << where << " " << run.shell->stderr_text();
        told[(*query)["name"]] = (*query)["state"];
      }
      for (const auto& [name, heard] : told) EXPECT_EQ(heard, state) << answer << " " << where << " " << name;
    }
  }
}

TEST(Permissions, RequestsOfManyFramesShareOneQuestionAndItsAnswer) {
  SessionBus bus;
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  // Five frames of the page's own, each with a location service of its own
  // that the engine asks for on its own.
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    addEventListener('load', () => {
      for (let i = 0; i < 5; ++i) {
        const frame = document.body.appendChild(document.createElement('iframe'));
        frame.contentWindow.navigator.geolocation.getCurrentPosition(() => report('located', 'position'),
                                                                     e => report('located', e.code));
      }
    });</script>)");
  const int denied = 1, unavailable = 2;  // GeolocationPositionError; no location service runs here
  struct Case {
    const char* keys;
    int located;
    std::optional<std::string> kept;
  } cases[] = {{"alt+a", unavailable, "allow"}, {"Escape", denied, std::nullopt}};
  for (const auto& c : cases) {
    TempDir data;
    Session run(display, server, data.path(), bus.address(), "/vornaset");
    ASSERT_TRUE(eventually([&] { return find_window(display, "Permission request").has_value(); }))
        << run.shell->stderr_text();
    run.answer(c.keys);
    // Every frame hears the one answer; none is left waiting behind a question of its own.
    for (int i = 0; i < 5; ++i) {
      const auto located = server.next_report("located");
      ASSERT_TRUE(located) << c.keys << " frame " << i << ": " << display.tool("xwininfo -root -tree");
      EXPECT_EQ(*located, c.located) << c.keys;
    }
    EXPECT_FALSE(find_window(display, "Permission request")) << c.keys;
    const auto origins = kept_answers(data);
    if (c.kept) {
      ASSERT_TRUE(origins) << c.keys;
      EXPECT_EQ((*origins)[server.origin()]["geolocation"], *c.kept) << origins->dump();
    } else {
      EXPECT_FALSE(origins) << origins->dump();
    }
  }
}

TEST(Permissions, ReadingTheClipboardIsAskedAndTheAnswerRemembered) {
  SessionBus bus;
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  // The user copies the field's text; F2 makes the page read the clipboard.
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(
    <textarea id="field" style="width: 100%; height: 200px">copied words</textarea>
    <script>
      const field = document.getElementById('field');
      field.addEventListener('focus', () => report('focused', true));
      const selected = () => field.value.substring(field.selectionStart, field.selectionEnd);
      field.addEventListener('select', () => report('selected', selected()));
      field.addEventListener('copy', () => report('copied', selected()));
      addEventListener('keydown', e => {
        if (e.key === 'F2') navigator.clipboard.readText().then(t => report('read', t), e => report('read', e.name));
      });
      report('loaded', true);
    </script>)");
  struct Case {
    const char* keys;
    const char* read;
    const char* kept;
  } cases[] = {{"alt+a", "copied words", "allow"}, {"alt+d", "NotAllowedError", "deny"}};
  for (const auto& c : cases) {
    TempDir data;
    AccessibilityBus accessibility(bus);  // before the program, which looks for it once
    Session run(display, server, data.path(), bus.address(), "/vornaset");
    ASSERT_TRUE(server.next_report("loaded")) << run.shell->stderr_text();
    auto window = WindowDriver::find(display, "Vornaset");
    ASSERT_TRUE(window) << run.shell->stderr_text();
    window->activate();
    window->click(300, 100);
    ASSERT_TRUE(server.next_report("focused")) << run.shell->stderr_text();
    // Each key once the one before has done its part: an empty clipboard is
    // read without a question.
    window->keys("ctrl+a");
    ASSERT_EQ(server.next_report("selected"), "copied words");
    window->keys("ctrl+c");
    ASSERT_EQ(server.next_report("copied"), "copied words");
    window->keys("F2");
    // The question names the site.
    ASSERT_TRUE(eventually([&] { return find_window(display, "Permission request").has_value(); }))
        << run.shell->stderr_text();
    const AccessibleTree tree(bus, run.shell->pid());
    const std::string question = "Allow " + server.origin() + " to see what you copied to the clipboard?";
    EXPECT_TRUE(eventually([&] { return tree.shows("label", question); })) << testing::PrintToString(tree.names("label"));
    run.answer(c.keys);
    const auto read = server.next_report("read");
    ASSERT_TRUE(read) << run.shell->stderr_text();
    EXPECT_EQ(*read, c.read) << c.keys;
    const auto origins = kept_answers(data);
    ASSERT_TRUE(origins) << c.keys;
    EXPECT_EQ((*origins)[server.origin()]["clipboard-read"], c.kept) << origins->dump();
    // Asked once: the second read has its answer at once.
    window->activate();
    window->keys("F2");
    const auto again = server.next_report("read");
    ASSERT_TRUE(again) << (find_window(display, "Permission request") ? "asked again" : "no answer");
    EXPECT_EQ(*again, c.read) << c.keys;
    EXPECT_FALSE(find_window(display, "Permission request")) << c.keys;
  }
}

}  // namespace
}  // namespace e2e::permissions_test
