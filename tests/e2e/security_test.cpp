// What a page must never get, in the real engine: built-in commands from the
// hosted page, the top page's standing from a frame of another origin, the
// invoke key from anywhere a page can look, a shell from the link opener, and
// a byte from the private origin that is not in its table.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <thread>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "known_key.hpp"
#include "sash/acl/acl.hpp"
#include "sash/generated.hpp"
#include "sash/util/z85.hpp"

namespace e2e::security_test {
namespace {

using namespace std::chrono_literals;

// Runs each call in turn and reports every outcome as {ok, value}.
const char* kCallAll = R"(
  async function callAll(calls) {
    const out = [];
    for (const [cmd, args] of calls) {
      try { out.push({ok: true, value: await window.__SASH__.core.invoke(cmd, args)}); }
      catch (e) { out.push({ok: false, value: String(e)}); }
    }
    return out;
  }
)";

std::string hosted_page(const std::string& script) {
  return std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kCallAll + script + "</script>";
}

TEST(Security, TheHostedPageIsRefusedEveryGrantedBuiltInCommandAndASampleOfTheOthers) {
  json commands = json::array();
  for (const auto& [key, grants] : sash::generated::acl_tables().allow) commands.push_back(key);
  ASSERT_EQ(commands.size(), 87u);
  // Commands no capability grants, of areas that exist and of one that does not.
  for (const char* key : {"plugin:window|set_title", "plugin:window|close", "plugin:window|destroy",
                          "plugin:webview|set_webview_size", "plugin:app|set_app_theme", "plugin:menu|new",
                          "plugin:tray|new", "plugin:opener|open_path", "plugin:opener|reveal_item_in_dir",
                          "plugin:path|resolve_directory", "plugin:nope|nothing"})
    commands.push_back(key);

  Display display;
  PageServer server;
  server.page("/vornaset", hosted_page("callAll(" + commands.dump() +
                                       ".map(c => [c, {}])).then(r => report('calls', r));"));
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto calls = server.next_report("calls", 120s);
  ASSERT_TRUE(calls) << shell->stderr_text();
  ASSERT_EQ(calls->size(), commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::string command = commands[i];
    EXPECT_EQ((*calls)[i], json({{"ok", false}, {"value", "Command " + command + " not allowed by ACL"}})) << command;
  }
  EXPECT_EQ(shell->stderr_text(), "");
}

// The application's own page calls greet and then follows plain links to a
// page on the same host but another port (another origin, often another
// service), and from there to another host (localhost is not 127.0.0.1, the
// configured window's host). Those pages still have the bridge, and their
// calls are refused as a built-in command without a grant would be.
TEST(Security, ApplicationCommandsAnswerTheConfiguredOriginAndRefuseAnotherPortAndAnotherHost) {
  Display display;
  PageServer server, other_port;
  const std::string port = server.origin().substr(server.origin().rfind(':') + 1);
  const auto greet_then_follow = [](const std::string& next) {
    return R"(callAll([['greet', {name: 'Ada'}], ['no_such_command', {}]]).then(r => report(location.host, r)))" +
           (next.empty() ? std::string(";") : ".then(() => { const link = document.createElement('a'); link.href = '" +
                                                  next + "'; document.documentElement.append(link); link.click(); });");
  };
  server.page("/vornaset", hosted_page(greet_then_follow(other_port.url("/elsewhere"))));
  other_port.page("/elsewhere", hosted_page(greet_then_follow("http://localhost:" + port + "/elsewhere")));
  server.page("/elsewhere", hosted_page(greet_then_follow("")));
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto own = server.next_report("127.0.0.1:" + port);
  ASSERT_TRUE(own) << shell->stderr_text();
  EXPECT_EQ(*own, json::array({{{"ok", true}, {"value", "Hello, Ada! You've been greeted from C++!"}},
                               {{"ok", false}, {"value", "Command no_such_command not found"}}}));
  const json refused = json::array({{{"ok", false}, {"value", "Command greet not allowed by ACL"}},
                                    {{"ok", false}, {"value", "Command no_such_command not allowed by ACL"}}});
  const std::string other = other_port.origin().substr(std::string("http://").size());
  auto another_port = other_port.next_report(other);
  ASSERT_TRUE(another_port) << shell->stderr_text();
  EXPECT_EQ(*another_port, refused);
  auto another_host = server.next_report("localhost:" + port);
  ASSERT_TRUE(another_host) << shell->stderr_text();
  EXPECT_EQ(*another_host, refused);
  EXPECT_EQ(shell->stderr_text(), "");
}

// A frame of another origin inside a local page (which holds grants) tries
// both transports with the granted command plugin:app|name. Neither call may
// count as the top page's: the posted one never reaches dispatch, the fetched
// one carries no key and is refused as a wrong key.
TEST(Security, AFrameOfAnotherOriginInsideALocalPageCannotCallAsTheTopPage) {
  Display display;
  PageServer server;
  server.page("/frame", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.ipc.postMessage(JSON.stringify({cmd: 'plugin:app|name', callback: 1, error: 2, payload: {},
                                           invokeKey: 'frame-post-guess'}));
    fetch('ipc://localhost/plugin%3Aapp%7Cname', {method: 'POST', body: '{}', headers: {
      'Content-Type': 'application/json', 'Sash-Callback': '1', 'Sash-Error': '2',
      'Sash-Invoke-Key': 'frame-fetch-guess'}}).then(r => r.text()).then(t => parent.postMessage({fetched: t}, '*'),
                                                                    e => parent.postMessage({fetched: 'failed'}, '*'));
    report('frame', typeof window.__SASH__);
  </script>)");
  TempDir profile;
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  options.probe_script = server.report_function() + kCallAll + R"(
    let frameFetched = 'pending';
    window.addEventListener('message', (e) => { if (e.data && e.data.fetched) frameFetched = e.data.fetched; });
    if (location.protocol === 'sash:') document.addEventListener('DOMContentLoaded', () => {
      const frame = document.createElement('iframe');
      frame.src = ')" + server.url("/frame") + R"(';
      document.body.appendChild(frame);
      // The frame has had its go once it reports; then the top page calls the same command.
      window.__frameWait = setInterval(() => fetch(')" + server.url("/seen") + R"(').then(r => {
        if (r.ok) { clearInterval(window.__frameWait); callAll([['plugin:app|name', {}]]).then(v => report('top', {v, frameFetched})); }
      }, () => {}), 100);
    });)";
  auto shell = start_shell(&display, options);
  auto frame = server.next_report("frame");
  ASSERT_TRUE(frame) << shell->stderr_text();
  // Frames get window.ipc only, never the bridge or the global API.
  EXPECT_EQ(*frame, "undefined");
  // Wait until the fetched call was refused (its line is written when dispatch reads it).
  ASSERT_TRUE(eventually([&] { return shell->stderr_text().find("frame-fetch-guess") != std::string::npos; }));
  server.page("/seen", "yes", "text/plain", {{"Access-Control-Allow-Origin", "*"}});
  auto top = server.next_report("top");
  ASSERT_TRUE(top) << shell->stderr_text();
  EXPECT_EQ(top->at("v"), json::array({{{"ok", true}, {"value", "vornaset"}}}));
  const std::string err = shell->stderr_text();
  EXPECT_NE(err.find("frame-fetch-guess"), std::string::npos) << err;
  EXPECT_EQ(err.find("frame-post-guess"), std::string::npos) << "a frame's posted message reached dispatch:\n" << err;
  // The wrong-key call was not answered when it was refused, which was before the top page's call.
  EXPECT_EQ(top->at("frameFetched"), "pending");
}

// The page plants a value of its own behind a prototype getter first, so the
// search is shown to reach such places; then it sets traps on everything the
// bridge could hand the key to, makes calls, and searches every global,
// prototype and getter it can reach for the key.
TEST(Security, TheHostedPageCannotReadTheInvokeKeyFromAnyGlobalPrototypeGetterOrStandardError) {
  std::array<std::uint8_t, 16> bytes{};
  sash::testing::known_key_bytes(bytes);
  const std::string key = *sash::z85_encode(bytes);

  Display display;
  PageServer server;
  // The key travels to the page base64-encoded, so the page's own source and
  // DOM never hold it as text; the page keeps the decoded form in a closure.
  const std::string key_base64 = [&] {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < key.size(); i += 3) {
      const unsigned a = static_cast<unsigned char>(key[i]);
      const unsigned b = i + 1 < key.size() ? static_cast<unsigned char>(key[i + 1]) : 0;
      const unsigned c = i + 2 < key.size() ? static_cast<unsigned char>(key[i + 2]) : 0;
      out += digits[a >> 2];
      out += digits[((a & 3) << 4) | (b >> 4)];
      out += i + 1 < key.size() ? digits[((b & 15) << 2) | (c >> 6)] : '=';
      out += i + 2 < key.size() ? digits[c & 63] : '=';
    }
    return out;
  }();
  server.page("/vornaset", hosted_page(R"(
    (async () => {
      const secret = atob(')" + key_base64 + R"(');
      const plant = 'planted-' + Math.random();
      Object.defineProperty(Node.prototype, 'plantedValue', {get() { return plant; }, configurable: true});
      const seenByTraps = [];
      const trap = value => { try { const s = String(value); if (s.includes(secret)) seenByTraps.push(s); } catch (e) {} };
      const realStringify = JSON.stringify;
      JSON.stringify = function (...a) { const s = realStringify.apply(this, a); trap(s); return s; };
      Object.defineProperty(Object.prototype, 'toJSON', {value: function () { trap(realStringify(this)); return this; },
                                                         configurable: true, writable: true});
      const realFetch = window.fetch;
      window.fetch = function (...a) { trap(a[0]); try { trap(realStringify(a[1])); } catch (e) {} return realFetch.apply(this, a); };
      const realSet = Headers.prototype.set;
      Headers.prototype.set = function (n, v) { trap(v); return realSet.call(this, n, v); };
      const realAppend = Headers.prototype.append;
      Headers.prototype.append = function (n, v) { trap(v); return realAppend.call(this, n, v); };
      try { const realPost = window.ipc.postMessage; window.ipc.postMessage = m => { trap(m); return realPost(m); }; } catch (e) {}
      await callAll([['greet', {name: 'a'}], ['greet', new Uint8Array([1])], ['plugin:window|title', {}]]);
      delete Object.prototype.toJSON;

      // Everything reachable from the window: own properties of every kind,
      // getters called on their object, prototypes, and function sources.
      const found = [];
      let plantSeen = false;
      const seen = new Set();
      const queue = [[window, 'window']];
      const check = (value, path) => {
        if (typeof value === 'string') {
          if (value.includes(secret)) found.push(path);
          if (value === plant) plantSeen = true;
        } else if ((typeof value === 'object' || typeof value === 'function') && value !== null && !seen.has(value)) {
          seen.add(value);
          queue.push([value, path]);
        }
      };
      const toSource = Function.prototype.toString;
      while (queue.length && seen.size < 100000) {
        const [object, path] = queue.shift();
        if (typeof object === 'function') { try { check(toSource.call(object), path + '.toString()'); } catch (e) {} }
        let keys = [];
        try { keys = Reflect.ownKeys(object); } catch (e) {}
        for (const k of keys) {
          const name = path + '.' + String(k);
          let d;
          try { d = Object.getOwnPropertyDescriptor(object, k); } catch (e) { continue; }
          if (!d) continue;
          if ('value' in d) check(d.value, name);
          if (d.get) { try { check(d.get.call(object), name + ' (getter)'); } catch (e) {} try { check(d.get.call(document.body), name + ' (getter on body)'); } catch (e) {} }
          if (typeof k === 'string' && k.includes(secret)) found.push(name + ' (name)');
        }
        try { check(Object.getPrototypeOf(object), path + '.__proto__'); } catch (e) {}
      }
      report('search', {found, plantSeen, visited: seen.size, seenByTraps});
    })();
  )"));
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path(), {"--known-key", "yes"}});
  auto search = server.next_report("search", 300s);
  ASSERT_TRUE(search) << shell->stderr_text();
  EXPECT_TRUE((*search)["plantSeen"]) << "the search does not reach prototype getters";
  EXPECT_GT((*search)["visited"], 1000);
  EXPECT_EQ((*search)["found"], json::array()) << *search;
  EXPECT_EQ((*search)["seenByTraps"], json::array()) << *search;
  EXPECT_EQ(shell->stderr_text().find(key), std::string::npos) << shell->stderr_text();
}

TEST(Security, AddressesWithShellMetacharactersReachTheLauncherAsTheyAre) {
  TempDir profile;
  const std::filesystem::path trap = profile.path() / "trap";
  const std::string t = trap.string();
  const json addresses = {
      "https://example.com/$(touch " + t + "1)",
      "https://example.com/`touch " + t + "2`",
      "https://example.com/;touch " + t + "3",
      "https://example.com/a|touch " + t + "4",
      "https://example.com/a&&touch " + t + "5&",
      "mailto:a@example.com?subject=';touch " + t + "6;'",
      "https://example.com/\"$(touch " + t + "7)\"",
      "https://example.com/a\ntouch " + t + "8",
  };
  Display display;
  PageServer server;
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  options.record_opens = true;
  options.probe_script = server.report_function() + kCallAll + R"(
    let frameFetched = 'pending';
    window.addEventListener('message', (e) => { if (e.data && e.data.fetched) frameFetched = e.data.fetched; });
    if (location.protocol === 'sash:') document.addEventListener('DOMContentLoaded', () => {
      callAll()" + addresses.dump() + R"(.map(url => ['plugin:opener|open_url', {url}]))
        .then(r => report('opened', r));
    });)";
  auto shell = start_shell(&display, options);
  auto opened = server.next_report("opened");
  ASSERT_TRUE(opened) << shell->stderr_text();
  ASSERT_EQ(opened->size(), addresses.size());
  std::string expected_records;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    EXPECT_EQ((*opened)[i], json({{"ok", true}, {"value", nullptr}})) << addresses[i];
    expected_records += "open_url " + addresses[i].get<std::string>() + "\n";
  }
  EXPECT_EQ(shell->stdout_text(), expected_records);
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(std::filesystem::exists(t + std::to_string(i))) << i;
}

TEST(Security, ThePrivateOriginServesOnlyBytesOfItsTable) {
  const json paths = {
      "../../../../etc/passwd", "..%2f..%2f..%2f..%2fetc%2fpasswd", "%2e%2e/%2e%2e/%2e%2e/etc/passwd",
      "%252e%252e%252fetc%252fpasswd", "..%5c..%5c..%5cetc%5cpasswd", "%2fetc%2fpasswd", "//etc/passwd",
      "/proc/self/environ", "%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd", "index.html%00.png", "index.html/../../../../etc/passwd",
      "assets/../../../../../etc/passwd", "assets%2f..%2f..%2f..%2fetc%2fpasswd", "%00", "%ff%fe", "?../../etc/passwd",
      "file:///etc/passwd", "main.js%2500", ".", "..", "%2e", "assets/", "assets", "index", "INDEX.HTML", "main.js?x#y",
  };
  const json known = {"", "index.html", "main.js", "styles.css", "assets/framework.svg", "assets/javascript.svg"};
  Display display;
  PageServer server;
  TempDir profile;
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  options.probe_script = server.report_function() + R"(
    if (location.protocol === 'sash:') document.addEventListener('DOMContentLoaded', async () => {
      const read = async path => {
        try {
          const r = await fetch('sash://localhost/' + path, {cache: 'no-store'});
          return {status: r.status, body: Array.from(new Uint8Array(await r.arrayBuffer())).map(b => String.fromCharCode(b)).join('')};
        } catch (e) { return {status: 0, body: String(e)}; }
      };
      const table = [], hostile = [];
      for (const p of )" + known.dump() + R"() table.push(await read(p));
      for (const p of )" + paths.dump() + R"() hostile.push(await read(p));
      report('read', {table, hostile});
    });)";
  auto shell = start_shell(&display, options);
  auto read = server.next_report("read", 120s);
  ASSERT_TRUE(read) << shell->stderr_text();
  std::set<std::string> table_bodies;
  for (const auto& answer : (*read)["table"]) {
    ASSERT_EQ(answer["status"], 200) << answer;
    table_bodies.insert(answer["body"].get<std::string>());
  }
  ASSERT_EQ(table_bodies.size(), known.size() - 1);  // "" and "index.html" are one page
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const json& answer = (*read)["hostile"][i];
    const std::string body = answer["body"];
    if (answer["status"] == 200) {
      EXPECT_TRUE(table_bodies.contains(body)) << paths[i] << " served " << body.substr(0, 200);
    } else {
      // A refusal names what was asked for and holds nothing else.
      EXPECT_TRUE(answer["status"] == 0 || body.rfind("asset not found: ", 0) == 0) << paths[i] << ": " << answer;
    }
    EXPECT_EQ(body.find("root:"), std::string::npos) << paths[i];
  }
}

}  // namespace
}  // namespace e2e::security_test
