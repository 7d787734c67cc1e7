// The link opener in the real engine: which clicks it takes, what the hosted
// application gets (nothing opens), and what a local page hands to the desktop.
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"

namespace e2e::opener_test {
namespace {

using namespace std::chrono_literals;

// Clicks each link with the given modifiers and records whether the click was
// cancelled by the time it left the window (a listener added after the opener's
// sees that), then cancels it itself so the page stays put.
const char* kClicker = R"(
  let lastPrevented = null;
  function watchClicks() {
    window.addEventListener('click', (e) => { lastPrevented = e.defaultPrevented; e.preventDefault(); });
  }
  function click(link, init) {
    lastPrevented = null;
    link.dispatchEvent(new MouseEvent('click', Object.assign({bubbles: true, cancelable: true, composed: true}, init)));
    return lastPrevented;
  }
)";

// dispatchEvent runs the listeners before it returns, so each click() gives its own link's answer.
// The link in the shadow tree is the hard case: outside that tree the event's target is the host
// element, so the link has to be found through the event's path. The page waits up to 400 times 25
// ms, ten seconds, for the two refusals.
TEST(LinkOpener, TheHostedPageHasItsNewWindowLinksCancelledAndRefused) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kClicker + R"HTML(
    const reasons = [];
    window.addEventListener('unhandledrejection', (e) => reasons.push(String(e.reason)));
    document.addEventListener('DOMContentLoaded', async () => {
      watchClicks();
      const $ = (id) => document.getElementById(id);
      $('own').addEventListener('click', (e) => e.preventDefault());
      const host = $('host').attachShadow({mode: 'open'});
      host.innerHTML = '<a id="inner" href="https://example.org/shadow" target="_blank">in a shadow tree</a>';
      const results = {
        blank: click($('blank'), {}),
        shadow: click(host.getElementById('inner'), {}),
        plain: click($('plain'), {}),
        sameOrigin: click($('same'), {}),
        middle: click($('blank'), {button: 1}),
        alt: click($('blank'), {altKey: true}),
        meta: click($('blank'), {metaKey: true}),
        file: click($('file'), {}),
        script: click($('script'), {}),
        ownHandler: click($('own'), {}),
      };
      // Two refusals are on their way; a greeting after them shows the bridge still answers.
      for (let i = 0; i < 400 && reasons.length < 2; ++i) await new Promise(r => setTimeout(r, 25));
      results.greeting = await window.__SASH__.core.invoke('greet', {name: 'after'});
      results.reasons = reasons;
      report('clicks', results);
    });
  </script>
  <a id="blank" href="https://example.org/blank" target="_blank">new window</a>
  <a id="plain" href="https://example.org/plain">same window</a>
  <a id="same" href="/vornaset/other" target="_blank">same origin</a>
  <a id="file" href="file:///etc/hostname" target="_blank">file</a>
  <a id="script" href="javascript:void(0)" target="_blank">script</a>
  <a id="own" href="https://example.org/own" target="_blank">cancelled by the page</a>
  <div id="host"></div>)HTML");
  TempDir profile;
  ShellOptions options{server.url("/vornaset"), profile.path()};
  // With this set, each link handed over shows on the shell's standard output as an "open_url"
  // line, which is how both tests see what was opened.
  options.record_opens = true;
  auto shell = start_shell(&display, options);
  auto clicks = server.next_report("clicks");
  ASSERT_TRUE(clicks) << shell->stderr_text();
  const json& c = *clicks;
  EXPECT_EQ(c["blank"], true);
  EXPECT_EQ(c["shadow"], true);
  // False means the click reached the window uncancelled. A click that never got there would leave
  // null, which fails as well.
  for (const char* untouched : {"plain", "sameOrigin", "middle", "alt", "meta", "file", "script"})
    EXPECT_EQ(c[untouched], false) << untouched;
  EXPECT_EQ(c["ownHandler"], true);  // cancelled by the page itself, so the opener left it alone
  // One refusal each for `blank` and `shadow`. The list is compared whole, so a call made for any
  // other link before the report would show as an extra entry.
  EXPECT_EQ(c["reasons"], json({"Command plugin:opener|open_url not allowed by ACL",
                                "Command plugin:opener|open_url not allowed by ACL"}));
  EXPECT_EQ(c["greeting"], "Hello, after! You've been greeted from C++!");
  EXPECT_EQ(shell->stdout_text(), "") << "nothing may be opened for the hosted application";
}

// Covers three ways a link leaves the page: ctrl, shift, and a `_blank` target with a mailto
// address. The stylesheet link also has `_blank` but is on the page's own origin, so it is left
// alone. The greet call gives a navigation time to show before the address is compared.
TEST(LinkOpener, ALocalPageHandsExternalLinksToTheDesktopAndStays) {
  Display display;
  PageServer server;
  TempDir profile;
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  options.record_opens = true;
  // Shell metacharacters must reach the hand-off as text, never through a shell.
  options.probe_script = server.report_function() + kClicker + R"(
    if (location.protocol === 'sash:') window.addEventListener('load', async () => {
      watchClicks();
      const make = (href, target) => {
        const a = document.createElement('a');
        a.href = href;
        if (target) a.target = target;
        document.body.appendChild(a);
        return a;
      };
      const tricky = make("https://example.org/a;b|c&d`e`$(touch /tmp/opener-pwned)'q'\"r\"");
      const results = {
        ctrl: click(make('https://example.org/ctrl'), {ctrlKey: true}),
        mail: click(make('mailto:someone@example.org', '_blank'), {}),
        shift: click(tricky, {shiftKey: true}),
        trickyHref: tricky.href,
        ownPage: click(make('sash://localhost/styles.css', '_blank'), {}),
      };
      const before = location.href;
      await window.__SASH__.core.invoke('greet', {name: 'x'});
      results.stayed = location.href === before;
      report('clicks', results);
    });)";
  auto shell = start_shell(&display, options);
  auto clicks = server.next_report("clicks");
  ASSERT_TRUE(clicks) << shell->stderr_text();
  EXPECT_EQ((*clicks)["ctrl"], true);
  EXPECT_EQ((*clicks)["mail"], true);
  EXPECT_EQ((*clicks)["shift"], true);
  EXPECT_EQ((*clicks)["ownPage"], false);
  EXPECT_EQ((*clicks)["stayed"], true);

  // The hand-off runs on a worker; wait for its three lines.
  const std::string expected = "open_url https://example.org/ctrl\nopen_url mailto:someone@example.org\nopen_url " +
                               (*clicks)["trickyHref"].get<std::string>() + "\n";
  std::string out;
  // The result of the wait is not checked: if lines are missing, the comparison below fails and
  // prints those that came. Counting newlines makes sure the third line is complete before it is
  // read.
  eventually([&] {
    out = shell->stdout_text();
    return std::count(out.begin(), out.end(), '\n') >= 3;
  });
  // The worker pool may finish them in any order.
  auto lines = [](const std::string& text) {
    std::vector<std::string> v;
    std::string line;
    for (char ch : text) {
      if (ch == '\n') v.push_back(line), line.clear();
      else line += ch;
    }
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(lines(out), lines(expected));
  EXPECT_FALSE(std::filesystem::exists("/tmp/opener-pwned"));
}

}  // namespace
}  // namespace e2e::opener_test
