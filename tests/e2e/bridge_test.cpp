// Calls from pages to native commands through the real engine: both
// transports, the answers of dispatch and the permission set.
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Runs each call in turn and reports every outcome as {ok, value}.
const char* kCallAll = R"(
  async function callAll(calls) {
    const out = [];
    for (const [cmd, args] of calls) {
      try { out.push({ok: true, value: await window.__SASH__.core.invoke(cmd, args)}); }
      catch (e) { out.push({ok: false, value: String(e), type: typeof e}); }
    }
    return out;
  }
)";

const std::string kPrefix = "invalid args `name` for command `greet`: ";
const std::string kMissing = kPrefix + "command greet missing required key name";
const std::string kBytes = kPrefix + "command greet expected a value for key name but the IPC call used a bytes payload";

json ok(const std::string& value) { return {{"ok", true}, {"value", value}}; }
json refused(const std::string& value) { return {{"ok", false}, {"value", value}, {"type", "string"}}; }

TEST(Bridge, TheHostedPageGreetsAndIsRefusedEveryBuiltInCommand) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kCallAll + R"(
    callAll([
      ['greet', {name: 'Ada'}],
      ['greet', {name: ''}],
      ['greet', {name: 'Ada', extra: 1}],
      ['greet', undefined],
      ['greet', {}],
      ['greet', null],
      ['greet', 'Ada'],
      ['greet', {Name: 'Ada'}],
      ['greet', {name: null}],
      ['greet', {name: true}],
      ['greet', {name: [1]}],
      ['greet', {name: {}}],
      ['greet', {name: 2.5}],
      ['greet', {name: 5}],
      ['greet', [1, 2]],
      ['greet', new Uint8Array([1, 2])],
      ['hello', {}],
      ['plugin:window|title', {}],
      ['plugin:opener|open_url', {url: 'https://example.org/'}],
      ['plugin:tray|new', {}],
    ]).then(r => report('calls', r));
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto calls = server.next_report("calls");
  ASSERT_TRUE(calls) << shell->stderr_text();
  const json expected = {
      ok("Hello, Ada! You've been greeted from C++!"),
      ok("Hello, ! You've been greeted from C++!"),
      ok("Hello, Ada! You've been greeted from C++!"),
      refused(kMissing),
      refused(kMissing),
      refused(kMissing),
      refused(kMissing),
      refused(kMissing),
      refused(kPrefix + "invalid type: null, expected a borrowed string"),
      refused(kPrefix + "invalid type: boolean `true`, expected a borrowed string"),
      refused(kPrefix + "invalid type: sequence, expected a borrowed string"),
      refused(kPrefix + "invalid type: map, expected a borrowed string"),
      refused(kPrefix + "invalid type: floating point `2.5`, expected a borrowed string"),
      refused(kPrefix + "invalid type: integer `5`, expected a borrowed string"),
      refused(kBytes),
      refused(kBytes),
      refused("Command hello not found"),
      refused("Command plugin:window|title not allowed by ACL"),
      refused("Command plugin:opener|open_url not allowed by ACL"),
      refused("Command plugin:tray|new not allowed by ACL"),
  };
  ASSERT_EQ(calls->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*calls)[i], expected[i]) << "call " << i;
  EXPECT_EQ(shell->stderr_text(), "");
}

TEST(Bridge, ALocalPageMayCallTheGrantedBuiltInCommands) {
  Display display;
  PageServer server;
  TempDir profile;
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  options.probe_script = server.report_function() + kCallAll + R"(
    // Plugin scripts run before the global API exists; the page's own time comes later.
    if (location.protocol === 'sash:') document.addEventListener('DOMContentLoaded', () => {
      callAll([
        ['greet', {name: 'Ada'}],
        ['plugin:window|title', {}],
        ['plugin:app|name', {}],
        ['plugin:app|version', {}],
        ['plugin:tray|new', {}],
        ['plugin:window|set_title', {title: 'x'}],
        ['plugin:opener|open_path', {path: '/'}],
        ['plugin:window|no_such', {}],
      ]).then(r => report('calls', r));
    });)";
  auto shell = start_shell(&display, options);
  auto calls = server.next_report("calls");
  ASSERT_TRUE(calls) << shell->stderr_text();
  const json expected = {
      ok("Hello, Ada! You've been greeted from C++!"),
      ok("Vornaset"),
      ok("vornaset"),
      ok("0.1.0"),
      refused("plugin tray not found"),
      refused("Command plugin:window|set_title not allowed by ACL"),
      refused("Command plugin:opener|open_path not allowed by ACL"),
      refused("Command plugin:window|no_such not allowed by ACL"),
  };
  ASSERT_EQ(calls->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*calls)[i], expected[i]) << "call " << i;
}

TEST(Bridge, APageThatBlocksTheEndpointCompletesItsCallsByMessage) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kCallAll + R"(
    callAll([
      ['greet', {name: 'Ada'}],
      ['greet', {name: 'Grace'}],
      ['greet', [1, 2]],
      ['greet', {name: 'x'.repeat(20000)}],
    ]).then(r => report('calls', {calls: r.map(c => c.ok ? c.value.length : c.value)}));
  </script>)",
              "text/html; charset=utf-8", {{"Content-Security-Policy", "connect-src 'self'"}});
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto calls = server.next_report("calls");
  ASSERT_TRUE(calls) << shell->stderr_text();
  const std::string greeting_tail = "! You've been greeted from C++!";
  EXPECT_EQ((*calls)["calls"][0], std::string("Hello, Ada").size() + greeting_tail.size());
  EXPECT_EQ((*calls)["calls"][1], std::string("Hello, Grace").size() + greeting_tail.size());
  // After the fallback an array arrives as a JSON array, not as bytes.
  EXPECT_EQ((*calls)["calls"][2], kMissing);
  EXPECT_EQ((*calls)["calls"][3], 7 + 20000 + greeting_tail.size());
}

TEST(Bridge, AFrameOfAnotherOriginCannotPostAsTheTopPage) {
  Display display;
  PageServer server;
  // The frame has no bridge of its own; it posts a call by hand through window.ipc.
  server.page("/frame", std::string("<!doctype html><script>"
                                    "window.ipc.postMessage(JSON.stringify({cmd: 'greet', callback: 1, error: 2,"
                                    " payload: {name: 'frame'}, invokeKey: 'guess'}));"
                                    "parent.postMessage('posted', '*');</script>"));
  const std::string frame = "http://localhost:" + server.origin().substr(server.origin().rfind(':') + 1) + "/frame";
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.addEventListener('message', async (e) => {
      if (e.data !== 'posted') return;
      const answer = await window.__SASH__.core.invoke('greet', {name: 'top'});
      report('done', answer);
    });
  </script><iframe src=")" + frame + R"("></iframe>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto done = server.next_report("done");
  ASSERT_TRUE(done) << shell->stderr_text();
  EXPECT_EQ(*done, "Hello, top! You've been greeted from C++!");
  // A message that reached dispatch with a wrong key would leave a line here.
  EXPECT_EQ(shell->stderr_text(), "");
}

TEST(Bridge, AWrongInvokeKeyIsNeverAnsweredAndLeavesOneLine) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.ipc.postMessage(JSON.stringify({cmd: 'greet', callback: 11, error: 12, payload: {name: 'x'},
                                           invokeKey: 'not-the-key'}));
    fetch('ipc://localhost/greet', {method: 'POST', body: '{"name":"y"}', headers: {
      'Content-Type': 'application/json', 'Sash-Callback': '1', 'Sash-Error': '2', 'Sash-Invoke-Key': 'guessed'}})
      .then(r => report('fetch', 'answered'), e => report('fetch', 'failed'));
    setTimeout(() => window.__SASH__.core.invoke('greet', {name: 'after'}).then(v => report('after', v)), 200);
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto after = server.next_report("after");
  ASSERT_TRUE(after) << shell->stderr_text();
  EXPECT_EQ(*after, "Hello, after! You've been greeted from C++!");
  // The endpoint call was never answered: its request stays pending.
  EXPECT_FALSE(server.next_report("fetch", 500ms));
  const std::string err = shell->stderr_text();
  EXPECT_NE(err.find("not-the-key"), std::string::npos) << err;
  EXPECT_NE(err.find("guessed"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

}  // namespace
}  // namespace e2e
