// Calls from pages to native commands through the real engine: every case on
// each transport (the endpoint, posted messages once a page's content security
// policy blocks the endpoint, and script replies for an application that
// chooses them, over the program's direct channel to its pages), the answers
// of dispatch and the permission set.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"

namespace e2e::bridge_test {
namespace {

using namespace std::chrono_literals;

struct Transport {
  const char* name;
  bool blocks_endpoint;  // the hosted page's policy forbids the endpoint: calls go by posted message
  bool script_reply;     // the application chose script messages with reply
};

const Transport kEndpoint{"Endpoint", false, false};
const Transport kMessage{"Message", true, false};
const Transport kScriptReply{"ScriptReply", false, true};

class BridgeOn : public testing::TestWithParam<Transport> {
 protected:
  const Transport& transport() const { return GetParam(); }
  // Byte payloads arrive as bytes, except after the message fallback, where
  // they arrive as JSON arrays.
  bool bytes_stay_bytes() const { return !transport().blocks_endpoint; }

  // A page of the hosted application, served the way the transport needs.
  void hosted_page(PageServer& server, const std::string& path, const std::string& body) const {
    if (transport().blocks_endpoint) {
      server.page(path, body, "text/html; charset=utf-8", {{"Content-Security-Policy", "connect-src 'self'"}});
    } else {
      server.page(path, body);
    }
  }

  ShellOptions shell_options(std::string url, const std::filesystem::path& profile) const {
    ShellOptions options{std::move(url), profile};
    options.extra_args = {"--held-calls", "yes"};
    if (transport().script_reply) options.extra_args.insert(options.extra_args.end(), {"--transport", "scriptMessageReply"});
    return options;
  }
};

void PrintTo(const Transport& transport, std::ostream* out) { *out << transport.name; }

std::string transport_name(const testing::TestParamInfo<Transport>& info) { return info.param.name; }

// A call made by hand, as a page (or a frame) without the bridge's key would
// make it, on each road to the native side: a posted message and, should a
// page ever see them, the extension's post and script-reply call functions.
std::string hand_made_calls(const std::string& key) {
  return "const record = JSON.stringify({cmd: 'greet', callback: 11, error: 12, payload: {name: 'x'}, invokeKey: '" +
         key + "'});\n"
         "window.ipc.postMessage(record);\n"
         "if (typeof window.__SASH_IPC_POST__ === 'function')\n"
         "  window.__SASH_IPC_POST__(record.replace('" + key + "', 'post-" + key + "'));\n"
         "if (typeof window.__SASH_REPLY_CALL__ === 'function')\n"
         "  window.__SASH_REPLY_CALL__(record.replace('" + key + "', 'reply-" + key + "'), null, () => {});\n";
}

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

TEST_P(BridgeOn, TheHostedPageGreetsAndIsRefusedEveryBuiltInCommand) {
  Display display;
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kCallAll + R"(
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
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto calls = server.next_report("calls");
  ASSERT_TRUE(calls) << shell->stderr_text();
  const std::string bytes = bytes_stay_bytes() ? kBytes : kMissing;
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
      refused(bytes),
      refused(bytes),
      refused("Command hello not found"),
      refused("Command plugin:window|title not allowed by ACL"),
      refused("Command plugin:opener|open_url not allowed by ACL"),
      refused("Command plugin:tray|new not allowed by ACL"),
  };
  ASSERT_EQ(calls->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*calls)[i], expected[i]) << "call " << i;
  EXPECT_EQ(shell->stderr_text(), "");
}

// Arguments the native side's parser refuses: text cut in the middle of an
// emoji (a lone surrogate, escaped by JSON.stringify), nesting past the
// parser's 128 levels. Every transport settles each call with the endpoint's
// text for the same arguments, and a call nested exactly to the limit is read
// on each. A command name that cannot be sent is refused too, in each
// transport's own words.
TEST_P(BridgeOn, EveryCallSettlesWithTheEndpointsTextWhateverItsArguments) {
  Display display;
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const nest = (levels) => levels === 0 ? 'x' : [nest(levels - 1)];
    const calls = [
      ['greet', {name: '\u{1F600}'.slice(0, 1)}],
      ['greet', {name: 'ok', ['\uDC00']: 1}],
      ['greet', {name: nest(128)}],
      ['greet', {name: nest(127)}],
      ['greet', {name: 'after'}],
    ];
    const outcome = (promise) => promise.then((value) => ({ok: true, value}),
                                              (e) => ({ok: false, value: String(e), type: typeof e}));
    Promise.all(calls.map(([cmd, args]) => outcome(window.__SASH__.core.invoke(cmd, args))))
      .then((r) => report('calls', r));
    outcome(window.__SASH__.core.invoke('\uD800', {})).then((r) => report('unsendable', r.ok));
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto calls = server.next_report("calls");
  ASSERT_TRUE(calls) << "a call never settled\n" << shell->stderr_text();
  const json expected = {
      refused("lone surrogate in hex escape at line 1 column 16"),
      refused("lone surrogate in hex escape at line 1 column 20"),
      refused("recursion limit exceeded at line 1 column 136"),
      refused(kPrefix + "invalid type: sequence, expected a borrowed string"),
      ok("Hello, after! You've been greeted from C++!"),
  };
  ASSERT_EQ(calls->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*calls)[i], expected[i]) << "call " << i;
  auto unsendable = server.next_report("unsendable");
  ASSERT_TRUE(unsendable) << "the unsendable call never settled\n" << shell->stderr_text();
  EXPECT_EQ(*unsendable, false);
}

// The private origin's page cannot be given a policy that blocks the endpoint,
// so this case runs on the endpoint and on script replies.
class LocalPageBridgeOn : public BridgeOn {};

TEST_P(LocalPageBridgeOn, ALocalPageMayCallTheGrantedBuiltInCommands) {
  Display display;
  PageServer server;
  TempDir profile;
  ShellOptions options = shell_options("sash://localhost/index.html", profile.path());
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

TEST_P(BridgeOn, LongArgumentsAndResultsComeBackWhole) {
  Display display;
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kCallAll + R"(
    callAll([
      ['greet', {name: 'Ada'}],
      ['greet', {name: 'Grace'}],
      ['greet', [1, 2]],
      ['greet', {name: 'x'.repeat(20000)}],
      ['greet', {name: '\u00e9\u00ff\u0100\u4e16\ud83d\ude00\u0000'}],
    ]).then(r => report('calls', {calls: r.map(c => c.ok ? c.value.length : c.value), last: r[4].value}));
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto calls = server.next_report("calls");
  ASSERT_TRUE(calls) << shell->stderr_text();
  const std::string greeting_tail = "! You've been greeted from C++!";
  EXPECT_EQ((*calls)["calls"][0], std::string("Hello, Ada").size() + greeting_tail.size());
  EXPECT_EQ((*calls)["calls"][1], std::string("Hello, Grace").size() + greeting_tail.size());
  // After the fallback an array arrives as a JSON array, not as bytes.
  EXPECT_EQ((*calls)["calls"][2], bytes_stay_bytes() ? kBytes : kMissing);
  EXPECT_EQ((*calls)["calls"][3], 7 + 20000 + greeting_tail.size());
  EXPECT_EQ((*calls)["last"], "Hello, \u00e9\u00ff\u0100\u4e16\U0001F600" + std::string(1, '\0') + greeting_tail);
}

// Calls made together are answered together: each still settles with its
// own answer, whichever of them the native side refuses and whatever they
// carry (texts short and long, bytes).
TEST_P(BridgeOn, CallsInFlightTogetherEachSettleWithTheirOwnAnswer) {
  Display display;
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const settled = (promise) => promise.then(value => ({ok: true, value}), e => ({ok: false, value: String(e)}));
    (async () => {
      const calls = [];
      for (let i = 0; i < 300; i++) {
        const name = (i % 60 === 0 ? 'x'.repeat(70000) : '') + 'n' + i;  // now and then a long answer
        if (i % 3 === 0) calls.push(settled(window.__SASH__.core.invoke('greet', {name})));
        else if (i % 3 === 1) calls.push(settled(window.__SASH__.core.invoke('greet', {})));
        else calls.push(settled(window.__SASH__.core.invoke('test_echo', new Uint8Array([i & 255, 7]))));
      }
      const out = await Promise.all(calls);
      report('burst', out.map((c, i) => i % 3 === 2 && c.ok ? Array.from(new Uint8Array(c.value)) : c));
    })();
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto burst = server.next_report("burst");
  ASSERT_TRUE(burst) << shell->stderr_text();
  ASSERT_EQ(burst->size(), 300u);
  for (int i = 0; i < 300; i++) {
    const json& got = (*burst)[i];
    if (i % 3 == 0) {
      const std::string name = (i % 60 == 0 ? std::string(70000, 'x') : "") + "n" + std::to_string(i);
      EXPECT_EQ(got, ok("Hello, " + name + "! You've been greeted from C++!")) << i;
    } else if (i % 3 == 1) {
      EXPECT_EQ(got, (json{{"ok", false}, {"value", kMissing}})) << i;
    } else {
      EXPECT_EQ(got, json::array({i & 255, 7})) << i;  // after the fallback, as a JSON array
    }
  }
}

TEST_P(BridgeOn, BytesComeBackWholeInEverySize) {
  Display display;
  PageServer server;
  // Every byte value, in a few sizes up to 1 MiB, sent as a Uint8Array and
  // as a view of part of a larger buffer.
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const made = (size) => new Uint8Array(size).map((_, i) => (i * 7 + (i >> 8)) & 255);
    const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
    (async () => {
      const out = [];
      for (const size of [0, 1, 256, 65537, 1 << 20]) {
        const sent = made(size);
        const back = await window.__SASH__.core.invoke('test_echo', sent);
        out.push({size, kind: back instanceof ArrayBuffer ? 'buffer' : Array.isArray(back) ? 'array' : typeof back,
                  same: same(sent, new Uint8Array(back))});
      }
      const whole = made(1000);
      const part = await window.__SASH__.core.invoke('test_echo', whole.subarray(10, 30));
      out.push({part: same(whole.subarray(10, 30), new Uint8Array(part))});
      report('echoes', out);
    })();
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto echoes = server.next_report("echoes");
  ASSERT_TRUE(echoes) << shell->stderr_text();
  // After the message fallback, bytes travel as JSON arrays of numbers.
  const std::string kind = bytes_stay_bytes() ? "buffer" : "array";
  json expected = json::array();
  for (int size : {0, 1, 256, 65537, 1 << 20}) expected.push_back({{"size", size}, {"kind", kind}, {"same", true}});
  expected.push_back({{"part", true}});
  EXPECT_EQ(*echoes, expected);
  EXPECT_EQ(shell->stderr_text(), "");
}

TEST_P(BridgeOn, AFrameOfAnotherOriginCannotPostAsTheTopPage) {
  Display display;
  PageServer server;
  // The frame has no bridge of its own; it posts a call by hand on every road there is.
  server.page("/frame", "<!doctype html><script>" + hand_made_calls("guess") + "parent.postMessage('posted', '*');</script>");
  const std::string frame = "http://localhost:" + server.origin().substr(server.origin().rfind(':') + 1) + "/frame";
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.addEventListener('message', async (e) => {
      if (e.data !== 'posted') return;
      const answer = await window.__SASH__.core.invoke('greet', {name: 'top'});
      report('done', answer);
    });
  </script><iframe src=")" + frame + R"("></iframe>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto done = server.next_report("done");
  ASSERT_TRUE(done) << shell->stderr_text();
  EXPECT_EQ(*done, "Hello, top! You've been greeted from C++!");
  // A message that reached dispatch with a wrong key would leave a line here.
  EXPECT_EQ(shell->stderr_text(), "");
}

TEST_P(BridgeOn, AWrongInvokeKeyIsNeverAnsweredAndLeavesOneLine) {
  Display display;
  PageServer server;
  // Calls are answered in the order they are read: by the time two later
  // calls are answered, an answer to the wrong-key calls would have come.
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" +
                                       hand_made_calls("not-the-key") + R"(
    let fetched = 'pending';
    const handMade = [];
    fetch('ipc://localhost/greet', {method: 'POST', body: '{"name":"y"}', headers: {
      'Content-Type': 'application/json', 'Sash-Callback': '1', 'Sash-Error': '2', 'Sash-Invoke-Key': 'guessed'}})
      .then(r => fetched = 'answered', e => fetched = 'failed');
    window._11 = window._12 = (v) => handMade.push(v);
    setTimeout(async () => {
      const greeting = await window.__SASH__.core.invoke('greet', {name: 'after'});
      await window.__SASH__.core.invoke('greet', {name: 'again'});
      report('after', {greeting, fetched, handMade});
    }, 200);
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto after = server.next_report("after");
  ASSERT_TRUE(after) << shell->stderr_text();
  EXPECT_EQ(after->at("greeting"), "Hello, after! You've been greeted from C++!");
  // Neither hand-made call was answered, and an endpoint call stays pending,
  // unless the page's policy refused it before it was sent.
  EXPECT_EQ(after->at("fetched"), transport().blocks_endpoint ? "failed" : "pending");
  EXPECT_EQ(after->at("handMade"), json::array());
  const std::string err = shell->stderr_text();
  EXPECT_NE(err.find("not-the-key"), std::string::npos) << err;
  std::size_t lines = 1;
  if (!transport().blocks_endpoint) {
    EXPECT_NE(err.find("guessed"), std::string::npos) << err;
    ++lines;
  }
  // The script-reply call function is the transport's alone: the page never sees it.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<long>(lines)) << err;
}

TEST_P(BridgeOn, AReloadWhileACallRunsGetsNoStaleReply) {
  Display display;
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const callbacks = () => Object.getOwnPropertyNames(window).filter(n => /^_\d+$/.test(n));
    if (!sessionStorage.getItem('held')) {
      const before = new Set(callbacks());
      window.__SASH__.core.invoke('test_hold').then(v => report('stale', v));
      sessionStorage.setItem('held', JSON.stringify(callbacks().filter(n => !before.has(n))));
      // Calls are served in order: once this one is answered, the first is held.
      window.__SASH__.core.invoke('greet', {name: 'first'}).then(() => location.reload());
    } else {
      // The new document names the old call's callbacks: a stale reply would
      // find them, and it would come before the answers to the later calls.
      const stale = [];
      for (const name of JSON.parse(sessionStorage.getItem('held')))
        Object.defineProperty(window, name, {value: (v) => stale.push(v), configurable: true});
      (async () => {
        const released = await window.__SASH__.core.invoke('test_release');
        const again = await window.__SASH__.core.invoke('greet', {name: 'again'});
        report('done', {released, again, stale});
      })();
    }
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto done = server.next_report("done");
  ASSERT_TRUE(done) << shell->stderr_text();
  ASSERT_TRUE(done->contains("released")) << *done;
  EXPECT_EQ(done->at("again"), "Hello, again! You've been greeted from C++!");
  // The call's answer went nowhere: the web process drops an answer that
  // arrives after its document is gone, on every transport. (On the endpoint
  // the reload cancels the held fetch while the old document still runs, and
  // the transport takes that for a failed endpoint and sends the call again by
  // message: it is held twice, and both answers are the old document's.)
  if (transport().script_reply || transport().blocks_endpoint) EXPECT_EQ(done->at("released"), 1);
  EXPECT_EQ(done->at("stale"), json::array());
  EXPECT_EQ(shell->stderr_text(), "");
}

// The page's web process dies while a call is held, and the page is reloaded
// (the user presses Reload) in a new process, whose documents are counted
// afresh. The reloaded
// document names the old call's callbacks: the old call's answer must not
// reach it.
TEST_P(BridgeOn, AReplyAfterTheWebProcessIsReplacedReachesNoOtherDocument) {
  Display display;
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const callbacks = () => Object.getOwnPropertyNames(window).filter(n => /^_\d+$/.test(n));
    const held = sessionStorage.getItem('held');
    if (held === null) {
      const before = new Set(callbacks());
      window.__SASH__.core.invoke('test_hold').then(v => report('stale', v));
      sessionStorage.setItem('held', JSON.stringify(callbacks().filter(n => !before.has(n))));
      // Calls are served in order: once this one is answered, the first is held.
      window.__SASH__.core.invoke('greet', {name: 'first'}).then(() => report('holding', true));
    } else {
      const stale = [];
      for (const name of JSON.parse(held))
        Object.defineProperty(window, name, {value: (v) => stale.push(v), configurable: true});
      report('reloaded', JSON.parse(held).length);
      // Once the held call is answered, a call of this document's own is
      // answered after it.
      const wait = setInterval(async () => {
        if (!(await fetch('/released')).ok) return;
        clearInterval(wait);
        const again = await window.__SASH__.core.invoke('greet', {name: 'again'});
        report('done', {again, stale});
      }, 50);
    }
  </script>)");
  TempDir profile;
  SessionBus bus;
  AccessibilityBus accessibility(bus);
  ShellOptions options = shell_options(server.url("/vornaset"), profile.path());
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);
  const AccessibleTree tree(bus, shell->pid());
  ASSERT_TRUE(server.next_report("holding")) << shell->stderr_text();
  kill_web_processes(shell->pid());
  ASSERT_TRUE(eventually([&] { return tree.shows("push button", "Reload"); }, 30s)) << shell->stderr_text();
  ASSERT_TRUE(tree.press("Reload"));
  auto reloaded = server.next_report("reloaded");
  ASSERT_TRUE(reloaded) << shell->stderr_text();
  // Script replies make no callback globals.
  if (!transport().script_reply) EXPECT_GT(*reloaded, 0);
  ::kill(shell->pid(), SIGUSR2);
  ASSERT_TRUE(eventually([&] { return shell->stdout_text().find("released ") != std::string::npos; }))
      << shell->stdout_text() << shell->stderr_text();
  server.page("/released", "yes", "text/plain");
  auto done = server.next_report("done");
  ASSERT_TRUE(done) << shell->stderr_text();
  EXPECT_EQ(done->at("again"), "Hello, again! You've been greeted from C++!");
  EXPECT_EQ(done->at("stale"), json::array());
  EXPECT_FALSE(server.next_report("stale", 0ms));
}

TEST_P(BridgeOn, AReplyToAViewThatIsGoneIsDropped) {
  Display display(/*with_window_manager=*/true);
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.__SASH__.core.invoke('test_hold');
    // The page hides only once the host has let its view go.
    window.addEventListener('pagehide', () => navigator.sendBeacon('/report/gone', JSON.stringify(true)));
    window.__SASH__.core.invoke('greet', {name: 'first'}).then(() => report('greeted', true)).then(() => window.close());
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  // The page closed its view; the window stays. Its beacon is lost when the
  // engine ends the page's web process first, which it does once the view is
  // gone: either shows that the host has let the view go.
  ASSERT_TRUE(server.next_report("greeted")) << shell->stderr_text();
  const auto gone_by = std::chrono::steady_clock::now() + 60s;
  while (!server.next_report("gone", 50ms) && !web_processes(shell->pid()).empty())
    ASSERT_LT(std::chrono::steady_clock::now(), gone_by) << shell->stderr_text();
  ASSERT_TRUE(shell->running()) << shell->stderr_text();
  ::kill(shell->pid(), SIGUSR2);
  eventually([&] { return shell->stdout_text().find("released 1") != std::string::npos; });
  ASSERT_NE(shell->stdout_text().find("released 1"), std::string::npos) << shell->stderr_text();
  EXPECT_TRUE(shell->running());
  display.tool("wmctrl -c Vornaset");
  EXPECT_EQ(shell->wait(30s), 0) << shell->stderr_text();
  EXPECT_EQ(shell->stderr_text(), "");
}

TEST_P(BridgeOn, NeitherThePageNorItsPopupsReachTheHostsHandlers) {
  Display display(/*with_window_manager=*/true);
  PageServer server;
  // The extension's post and script-reply call functions, which window.ipc
  // and the transport take before any page script runs, and calls by hand on
  // every road, from a window the page opens.
  const std::string probe = R"(
    const direct = Object.getOwnPropertyNames(window).filter(n => n === '__SASH_REPLY_CALL__' || n === '__SASH_IPC_POST__');
  )";
  server.page("/popup", "<!doctype html><title>Popup</title>" + std::string(PageServer::report_script()) +
                            "<script>" + probe + "if (window.ipc) {" + hand_made_calls("popup-guess") + "}" + R"(
    report('popup', {bridge: typeof window.__SASH_BRIDGE__, ipc: typeof window.ipc, direct}).then(() => window.close());
  </script>)");
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" + probe + R"(
    report('page', direct);
    const popup = window.open('/popup');
    const wait = setInterval(async () => {
      if (!popup.closed) return;
      clearInterval(wait);
      report('after', await window.__SASH__.core.invoke('greet', {name: 'after'}));
    }, 50);
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto page = server.next_report("page");
  ASSERT_TRUE(page) << shell->stderr_text();
  EXPECT_EQ(*page, json::array());
  auto popup = server.next_report("popup");
  ASSERT_TRUE(popup) << shell->stderr_text();
  EXPECT_EQ(*popup, json({{"bridge", "undefined"}, {"ipc", "undefined"}, {"direct", json::array()}}));
  auto after = server.next_report("after");
  ASSERT_TRUE(after) << shell->stderr_text();
  EXPECT_EQ(*after, "Hello, after! You've been greeted from C++!");
  // A call of the popup's that reached dispatch would leave a line here.
  EXPECT_EQ(shell->stderr_text(), "");
}

// Large payloads, both ways, byte for byte, on the transports that carry
// bytes as they are.
class LargeBridgeOn : public BridgeOn {};

TEST_P(LargeBridgeOn, SixteenMegabytesAndAThreeMegabyteNameComeBackByteExact) {
  Display display;
  PageServer server;
  hosted_page(server, "/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const made = (size) => new Uint8Array(size).map((_, i) => (i * 7 + (i >> 8)) & 255);
    const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
    (async () => {
      const sent = made(16 << 20);
      const back = new Uint8Array(await window.__SASH__.core.invoke('test_echo', sent));
      const name = '\u00e9\u4e16\ud83d\ude00\u0000"\\'.repeat(3 << 17);
      const greeting = await window.__SASH__.core.invoke('greet', {name});
      report('large', {bytes: same(sent, back), size: back.length,
                       name: greeting === 'Hello, ' + name + "! You've been greeted from C++!"});
    })();
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, shell_options(server.url("/vornaset"), profile.path()));
  auto large = server.next_report("large", 120s);
  ASSERT_TRUE(large) << shell->stderr_text();
  EXPECT_EQ(*large, json({{"bytes", true}, {"size", 16 << 20}, {"name", true}}));
  EXPECT_EQ(shell->stderr_text(), "");
}

// The socket inodes of a process's open descriptors.
std::set<std::string> socket_inodes(pid_t pid) {
  std::set<std::string> inodes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// Script replies go over a channel of the program's own: nothing but the
// engine's web processes, which get it through the engine, can send on it.
TEST(ScriptReplies, TheProgramListensOnNoSocketThatAnotherProgramCouldReach) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.__SASH__.core.invoke('greet', {name: 'channel'}).then(v => report('greeted', v));
  </script>)");
  TempDir profile;
  ShellOptions options{server.url("/vornaset"), profile.path()};
  options.extra_args = {"--transport", "scriptMessageReply"};
  auto shell = start_shell(&display, options);
  auto greeted = server.next_report("greeted");
  ASSERT_TRUE(greeted) << shell->stderr_text();
  EXPECT_EQ(*greeted, "Hello, channel! You've been greeted from C++!");
  const std::set<std::string> mine = socket_inodes(shell->pid());
  ASSERT_FALSE(mine.empty());
  // /proc/net/unix: "Num RefCount Protocol Flags Type St Inode Path"; flag
  // 0x10000 marks a listening socket.
  std::istringstream table(read_file("/proc/net/unix"));
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, path;
    fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
    if (!mine.contains(inode)) continue;
    EXPECT_EQ(std::stoul(flags, nullptr, 16) & 0x10000, 0u) << "a listening socket: " << line;
  }
  EXPECT_EQ(shell->stderr_text(), "");
}

// The web process dies while a call is held: the call goes with its page, the
// reloaded page calls again over a new channel, and no call is answered twice.
TEST(ScriptReplies, AWebProcessThatDiesMidCallLeavesNoCallStuckOrAnsweredTwice) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    // One report at a time, so the server has them in the page's order.
    let reports = Promise.resolve();
    const send = (name, value) => { reports = reports.then(() => report(name, value)); };
    // Callbacks that stay after their first answer: a second answer to the
    // held call would be reported too.
    const bridge = window.__SASH_BRIDGE__;
    const answered = bridge.transformCallback(v => {
      send('held', v);
      // Asked once the held call's answer is in, so any second answer to
      // that call comes before this one's.
      window.__SASH__.core.invoke('greet', {name: 'after'}).then(w => send('after', w));
    }, false);
    const failed = bridge.transformCallback(e => send('held', 'failed: ' + e), false);
    bridge.postMessage({cmd: 'test_hold', callback: answered, error: failed, payload: {}});
    window.__SASH__.core.invoke('greet', {name: 'page'}).then(v => report('loaded', v));
  </script>)");
  TempDir profile;
  SessionBus bus;
  AccessibilityBus accessibility(bus);
  ShellOptions options{server.url("/vornaset"), profile.path()};
  options.extra_args = {"--held-calls", "yes", "--transport", "scriptMessageReply"};
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);
  const AccessibleTree tree(bus, shell->pid());
  ASSERT_TRUE(server.next_report("loaded")) << shell->stderr_text();

  kill_web_processes(shell->pid());
  ASSERT_TRUE(eventually([&] { return tree.shows("push button", "Reload"); }, 30s)) << shell->stderr_text();
  ASSERT_TRUE(tree.press("Reload"));
  auto reloaded = server.next_report("loaded");
  ASSERT_TRUE(reloaded) << shell->stderr_text();
  EXPECT_EQ(*reloaded, "Hello, page! You've been greeted from C++!");

  // Both held calls are answered; only the living page's answer arrives, once.
  ::kill(shell->pid(), SIGUSR2);
  ASSERT_TRUE(eventually([&] { return shell->stdout_text().find("released 2") != std::string::npos; }))
      << shell->stdout_text() << shell->stderr_text();
  auto held = server.next_report("held");
  ASSERT_TRUE(held) << shell->stderr_text();
  EXPECT_EQ(*held, "released");
  auto after = server.next_report("after");
  ASSERT_TRUE(after) << shell->stderr_text();
  EXPECT_EQ(*after, "Hello, after! You've been greeted from C++!");
  EXPECT_FALSE(server.next_report("held", 0ms)) << "the held call was answered twice";
  EXPECT_TRUE(shell->running());
  // The channel of the dead process closed without a fault of its own.
  const std::string err = shell->stderr_text();
  EXPECT_NE(err.find("[sash] the web process crashed while showing"), std::string::npos) << err;
  EXPECT_EQ(err.find("direct channel"), std::string::npos) << err;
}

// Limits the program's address space to what it maps now and `headroom`
// more (the soft limit, which is the one that holds: the test sets it again).
void limit_memory(pid_t program, std::size_t headroom) {
  std::istringstream status(read_file("/proc/" + std::to_string(program) + "/status"));
  std::string line;
  rlim_t mapped = 0;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) mapped = std::stoul(line.substr(7)) * 1024;
  ASSERT_GT(mapped, 0u);
  const rlimit limit{mapped + headroom, RLIM_INFINITY};
  ASSERT_EQ(::prlimit(program, RLIMIT_AS, &limit, nullptr), 0) << std::strerror(errno);
}

// Large byte calls over the direct channel while the program may map only
// 192 MB more than it has: a page of another site sends 128 MB to a command
// it may not call, then the application's own page sends 256 MB. The first
// is refused without its bytes ever being copied; the second outgrows the
// memory, which closes that page's channel only: its call is rejected with a
// text that says so, and its next call goes as a message.
TEST(ScriptReplies, LargeCallsUnderAMemoryLimitEndInAnAnswerNeverInTheProgramsEnd) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps more address space than any limit this test could set";
#endif
  constexpr std::size_t kMiB = 1 << 20;
  Display display;
  PageServer server;
  const std::string other_site = "http://localhost:" + server.origin().substr(server.origin().rfind(':') + 1);
  // Each page waits for the test to set the limit before its large call.
  const std::string large_call = R"(
    const outcome = (promise) => promise.then((value) => ({ok: true, value: String(value)}),
                                              (e) => ({ok: false, value: String(e)}));
    const whenLimited = async (path, then) => {
      while (!(await fetch(path)).ok) await new Promise((resolve) => setTimeout(resolve, 50));
      then();
    };
  )";
  server.page("/foreign", "<!doctype html>" + std::string(PageServer::report_script()) + "<script>" + large_call + R"(
    outcome(window.__SASH__.core.invoke('test_echo', {})).then((r) => report('foreign ready', r));
    whenLimited('/limited-foreign', async () => {
      await report('foreign large', await outcome(window.__SASH__.core.invoke('test_echo', new Uint8Array(128 << 20))));
      location.href = ')" + server.url("/vornaset") + R"(?again';
    });
  </script>)");
  server.page("/vornaset", "<!doctype html>" + std::string(PageServer::report_script()) + "<script>" + large_call + R"(
    if (location.search !== '?again') {
      location.href = ')" + other_site + R"(/foreign';
    } else {
      outcome(window.__SASH__.core.invoke('greet', {name: 'ready'})).then((r) => report('own ready', r));
      whenLimited('/limited-own', async () => {
        const large = await outcome(window.__SASH__.core.invoke('test_echo', new Uint8Array(256 << 20)));
        const after = await outcome(window.__SASH__.core.invoke('greet', {name: 'after'}));
        report('own large', {large, after});
      });
    }
  </script>)");
  TempDir profile;
  ShellOptions options{server.url("/vornaset"), profile.path()};
  options.extra_args = {"--held-calls", "yes", "--transport", "scriptMessageReply"};
  auto shell = start_shell(&display, options);

  auto ready = server.next_report("foreign ready");
  ASSERT_TRUE(ready) << shell->stderr_text();
  EXPECT_EQ(*ready, json({{"ok", false}, {"value", "Command test_echo not allowed by ACL"}}));
  limit_memory(shell->pid(), 192 * kMiB);
  server.page("/limited-foreign", "yes", "text/plain");
  auto foreign = server.next_report("foreign large", 120s);
  ASSERT_TRUE(foreign) << shell->stderr_text();
  EXPECT_EQ(*foreign, json({{"ok", false}, {"value", "Command test_echo not allowed by ACL"}}));

  // The application's own document, back in the same view.
  ready = server.next_report("own ready");
  ASSERT_TRUE(ready) << shell->stderr_text();
  EXPECT_EQ(ready->at("ok"), true);
  limit_memory(shell->pid(), 192 * kMiB);
  server.page("/limited-own", "yes", "text/plain");
  auto own = server.next_report("own large", 120s);
  ASSERT_TRUE(own) << shell->stderr_text();
  EXPECT_EQ(*own, json({{"large", {{"ok", false}, {"value", "the channel to the application closed before the call "
                                                             "was answered"}}},
                        {"after", {{"ok", true}, {"value", "Hello, after! You've been greeted from C++!"}}}}));
  EXPECT_TRUE(shell->running());
  const std::string err = shell->stderr_text();
  EXPECT_NE(err.find("[sash] closed the direct channel of a page of window 'main': no memory left for what it "
                     "carries"),
            std::string::npos)
      << err;
}

INSTANTIATE_TEST_SUITE_P(Transports, BridgeOn, testing::Values(kEndpoint, kMessage, kScriptReply), transport_name);
INSTANTIATE_TEST_SUITE_P(Transports, LocalPageBridgeOn, testing::Values(kEndpoint, kScriptReply), transport_name);
INSTANTIATE_TEST_SUITE_P(Transports, LargeBridgeOn, testing::Values(kEndpoint, kScriptReply), transport_name);

}  // namespace
}  // namespace e2e::bridge_test
