// The bridge under load, in the real engine: a page fires 10,000 greet calls at
// once and then three rounds of 10,000 in batches of 1,000, through the endpoint
// (a local page and the hosted page) and through the message transport (the
// hosted page with the endpoint blocked by its content security policy).
// Every promise must settle exactly once with its own text, no "_<id>"
// callback may be left on the window, and the later rounds must leave the UI
// process where the first left it: whatever a call kept would show after
// each of them, apart from what the burst's peak left to the allocator. The
// allocator and the engine's own caches now and then take a few MiB more
// during one round (measured: 0 to 6.5 MiB on a busy machine); kept memory
// grows in every round, so only growth in both rounds counts.
//
// Freed memory goes back to the system some time after the calls, and only
// while the process keeps doing something, so both figures are read in the
// same state (the page polling for the test's go-ahead) and once they have
// stopped moving; read any earlier, a round's garbage counts as kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"

namespace e2e::load_test {
namespace {

using namespace std::chrono_literals;

// runLoad(goUrl): a warm-up of 1,000 calls, a report "warm" with the callbacks
// left on the window; once the test has published goUrl, the burst and the
// first round, a report "round"; once it has published goUrl + "/again", the
// second round and a report "round2"; once it has published goUrl +
// "/again2", the third round and a report "done"; then it polls for goUrl +
// "/end", which never comes, as it polled between the rounds.
const char* kLoad = R"(
  async function runLoad(goUrl) {
    const leftover = () => Object.getOwnPropertyNames(window).filter(k => /^_\d+$/.test(k)).length;
    const warm = 1000, burst = 10000, batches = 10, batch = 1000;
    const total = warm + burst + 3 * batches * batch;
    const settled = new Uint8Array(total);
    let wrong = 0, firstWrong = null, next = 0;
    function call(i) {
      const expected = 'Hello, n' + i + "! You've been greeted from C++!";
      return window.__SASH__.core.invoke('greet', {name: 'n' + i}).then(value => {
        settled[i]++;
        if (value !== expected && wrong++ === 0) firstWrong = 'call ' + i + ' got ' + String(value).slice(0, 200);
      }, error => {
        settled[i]++;
        if (wrong++ === 0) firstWrong = 'call ' + i + ' failed: ' + String(error).slice(0, 200);
      });
    }
    function calls(count) {
      const all = [];
      for (const end = next + count; next < end; next++) all.push(call(next));
      return Promise.all(all);
    }
    async function round() {
      for (let b = 0; b < batches; b++) await calls(batch);
    }
    async function waitFor(url) {
      while (true) {
        const answer = await fetch(url, {cache: 'no-store'}).catch(() => null);
        if (answer && answer.status === 200) return;
        await new Promise(resolve => setTimeout(resolve, 50));
      }
    }
    await calls(warm);
    report('warm', {leftover: leftover(), wrong: wrong, firstWrong: firstWrong});
    await waitFor(goUrl);
    const start = performance.now();
    await calls(burst);
    const burstDone = performance.now();
    await round();
    report('round', {});
    await waitFor(goUrl + '/again');
    await round();
    report('round2', {});
    await waitFor(goUrl + '/again2');
    const again = performance.now();
    await round();
    const end = performance.now();
    let notOnce = 0;
    for (let i = 0; i < total; i++) if (settled[i] !== 1) notOnce++;
    report('done', {total: total, notOnce: notOnce, wrong: wrong, firstWrong: firstWrong, leftover: leftover(),
                    burstMs: Math.round(burstDone - start), roundMs: Math.round(end - again)});
    await waitFor(goUrl + '/end');
  }
)";

// The run takes minutes on a loaded machine and far longer under the sanitizers.
constexpr auto kRunBound = 40min;

// The process's resident size once two readings a quarter second apart are
// within 128 KiB of each other, or the last of 20 readings.
long settled_rss(pid_t pid) {
  long last = status_kib(pid, "VmRSS");
  for (int i = 0; i < 20; i++) {
    std::this_thread::sleep_for(250ms);
    const long now = status_kib(pid, "VmRSS");
    if (std::labs(now - last) < 128) return now;
    last = now;
  }
  return last;
}

void run_load(PageServer& server, Process& shell, const std::string& label) {
  auto warm = server.next_report("warm", kRunBound);
  ASSERT_TRUE(warm) << shell.stderr_text();
  EXPECT_EQ((*warm)["wrong"], 0) << (*warm)["firstWrong"];
  EXPECT_EQ((*warm)["leftover"], 0);
  server.page("/go", "go", "text/plain", {{"Access-Control-Allow-Origin", "*"}});
  ASSERT_TRUE(server.next_report("round", kRunBound)) << shell.stderr_text();
  const long before = settled_rss(shell.pid());
  server.page("/go/again", "go", "text/plain", {{"Access-Control-Allow-Origin", "*"}});
  ASSERT_TRUE(server.next_report("round2", kRunBound)) << shell.stderr_text();
  const long middle = settled_rss(shell.pid());
  server.page("/go/again2", "go", "text/plain", {{"Access-Control-Allow-Origin", "*"}});

  auto done = server.next_report("done", kRunBound);
  ASSERT_TRUE(done) << shell.stderr_text();
  const long after = settled_rss(shell.pid());
  EXPECT_EQ((*done)["total"], 41000);
  EXPECT_EQ((*done)["notOnce"], 0);
  EXPECT_EQ((*done)["wrong"], 0) << (*done)["firstWrong"];
  EXPECT_EQ((*done)["leftover"], 0);
  std::cout << label << ": 10,000 at once in " << (*done)["burstMs"] << " ms, 10 x 1,000 in "
            << (*done)["roundMs"] << " ms; UI process resident " << before / 1024.0 << " MiB before the second round, "
            << middle / 1024.0 << " MiB before the third, " << after / 1024.0 << " MiB after\n";
  ASSERT_GT(before, 0);
  // 10,000 calls moved about 1 MB of requests and answers through the UI
  // process; 4 MiB kept would be over 400 bytes a call.
  EXPECT_LT(std::min(middle - before, after - middle), 4 * 1024)
      << label << ": " << before << " KiB, " << middle << " KiB and " << after << " KiB after rounds one to three";
  shell.kill();
}

std::string hosted_page() {
  return std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kLoad +
         "runLoad('/go');</script>";
}

TEST(Load, TheHostedPageThroughTheEndpoint) {
  Display display;
  PageServer server;
  server.page("/vornaset", hosted_page());
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  run_load(server, *shell, "hosted page, endpoint");
}

TEST(Load, TheHostedPageThroughMessagesWithTheEndpointBlocked) {
  Display display;
  PageServer server;
  server.page("/vornaset", hosted_page(), "text/html; charset=utf-8", {{"Content-Security-Policy", "connect-src 'self'"}});
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  run_load(server, *shell, "hosted page, messages");
}

TEST(Load, ALocalPageThroughTheEndpoint) {
  Display display;
  PageServer server;
  TempDir profile;
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  options.probe_script = server.report_function() + kLoad + "if (location.protocol === 'sash:') "
                         "document.addEventListener('DOMContentLoaded', () => runLoad('" + server.url("/go") + "'));";
  auto shell = start_shell(&display, options);
  run_load(server, *shell, "local page, endpoint");
}

}  // namespace
}  // namespace e2e::load_test
