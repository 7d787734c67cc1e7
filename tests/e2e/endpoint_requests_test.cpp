// Requests the bridge cannot read, sent by a page through the real engine, and
// a 64 MiB body: each gets its clear answer, and the UI process holds a large
// body a small number of times over, never without bound.
#include <gtest/gtest.h>

#include <iostream>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"

namespace e2e::endpoint_requests_test {
namespace {

using namespace std::chrono_literals;

// probe(init) sends one request to the endpoint and describes its answer, or
// how the engine refused to send it.
const char* kProbe = R"(
  const good = {'Content-Type': 'application/json', 'Sash-Callback': '1', 'Sash-Error': '2',
                'Sash-Invoke-Key': 'not-checked-before-the-request-is-read'};
  async function probe(init) {
    try {
      const r = await fetch('ipc://localhost/greet', init);
      return {status: r.status, type: r.headers.get('Content-Type'), result: r.headers.get('Sash-Response'),
              text: await r.text()};
    } catch (e) {
      return {failed: String(e)};
    }
  }
  function without(name, extra) {
    const headers = Object.assign({}, good, extra || {});
    delete headers[name];
    return headers;
  }
)";

json answer(int status, const std::string& text) {
  return {{"status", status}, {"type", "text/plain"}, {"result", nullptr}, {"text", text}};
}

TEST(EndpointRequests, EachMalformedRequestGetsItsStatusAndTextThroughTheEngine) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + "<script>" + kProbe + R"(
    (async () => {
      const out = [];
      for (const init of [
        {method: 'GET'},
        {method: 'POST', body: '{}', headers: Object.assign({}, good, {'Content-Type': 'json'})},
        {method: 'POST', body: '{}', headers: without('Sash-Invoke-Key')},
        {method: 'POST', body: '{}', headers: Object.assign({}, good, {'Sash-Invoke-Key': 'k\u00e9y'})},
        {method: 'POST', body: '{}', headers: without('Sash-Callback')},
        {method: 'POST', body: '{}', headers: Object.assign({}, good, {'Sash-Callback': '-1'})},
        {method: 'POST', body: '{}', headers: Object.assign({}, good, {'Sash-Callback': '4294967296'})},
        {method: 'POST', body: '{}', headers: without('Sash-Error')},
        {method: 'POST', body: '{"name":}', headers: good},
        {method: 'POST', body: '{\n "name" 5\n}', headers: good},
        {method: 'POST', body: 'name=x', headers: Object.assign({}, good, {'Content-Type': 'text/plain'})},
      ]) out.push(await probe(init));
      report('answers', out);
      // The bridge still works after all of them.
      report('after', await window.__SASH__.core.invoke('greet', {name: 'after'}));
    })();
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto answers = server.next_report("answers");
  ASSERT_TRUE(answers) << shell->stderr_text();
  const json expected = {
      answer(405, "only POST and OPTIONS are allowed"),
      answer(500, "unknown content type"),
      answer(500, "missing Sash-Invoke-Key header"),
      answer(500, "Sash-Invoke-Key header value must be a string"),
      answer(500, "missing Sash-Callback header"),
      answer(500, "Sash-Callback header value must be a numeric string"),
      answer(500, "Sash-Callback header value must be a numeric string"),
      answer(500, "missing Sash-Error header"),
      answer(500, "expected value at line 1 column 9"),
      answer(500, "expected `:` at line 2 column 9"),
      answer(500, "content type text/plain is not implemented"),
  };
  ASSERT_EQ(answers->size(), expected.size()) << answers->dump();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*answers)[i], expected[i]) << "request " << i;
  auto after = server.next_report("after");
  ASSERT_TRUE(after) << shell->stderr_text();
  EXPECT_EQ(*after, "Hello, after! You've been greeted from C++!");
  // None of them reached dispatch: no wrong-key line.
  EXPECT_EQ(shell->stderr_text(), "");
}

TEST(EndpointRequests, APostedMessageThatIsNotAMessageRecordGetsAJsonErrorInTheConsole) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const errors = [];
    console.error = (...args) => errors.push(args.map(String).join(' '));
    for (const text of ['{', '[]', '{"cmd": 5}']) window.ipc.postMessage(text);
    const wait = () => errors.length >= 3 ? report('errors', errors) : setTimeout(wait, 20);
    wait();
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto errors = server.next_report("errors");
  ASSERT_TRUE(errors) << shell->stderr_text();
  ASSERT_EQ(errors->size(), 3u) << errors->dump();
  for (const auto& error : *errors) EXPECT_EQ(error.get<std::string>().rfind("JSON error: ", 0), 0u) << error;
  EXPECT_EQ(shell->stderr_text(), "");
}

TEST(EndpointRequests, A64MebibyteBodyIsAnsweredAndHeldAFewTimesOverAtMost) {
  Display display;
  PageServer server;
  // Once the test has taken the UI process's peak so far (it serves /go then):
  // a greeting with a 64 MiB name (JSON both ways); after the test took the
  // peak again (/again), a second one; then the same size as bytes, which
  // greet refuses after reading them.
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const until = async path => {
      while (!(await fetch(path, {cache: 'no-store'}).then(r => r.ok, () => false)))
        await new Promise(resolve => setTimeout(resolve, 50));
    };
    (async () => {
      const size = 64 << 20;
      const name = 'a'.repeat(size);
      const expected = 'Hello, ' + name + "! You've been greeted from C++!";
      report('ready', true);
      for (const [path, label] of [['/go', 'first'], ['/again', 'second']]) {
        await until(path);
        const reply = await window.__SASH__.core.invoke('greet', {name});
        report(label, {length: reply.length, right: reply === expected});
      }
      const bytes = new Uint8Array(size);
      report('bytes', await window.__SASH__.core.invoke('greet', bytes).then(v => 'answered', e => String(e)));
    })();
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  ASSERT_TRUE(server.next_report("ready")) << shell->stderr_text();
  const long before = status_kib(shell->pid(), "VmHWM");
  server.page("/go", "go", "text/plain");
  auto first = server.next_report("first", 5min);
  ASSERT_TRUE(first) << shell->stderr_text();
  EXPECT_EQ(*first, json({{"length", (64 << 20) + 38}, {"right", true}}));
  const long after_first = status_kib(shell->pid(), "VmHWM");
  server.page("/again", "again", "text/plain");
  auto second = server.next_report("second", 5min);
  ASSERT_TRUE(second) << shell->stderr_text();
  EXPECT_EQ(*second, *first);
  const long after_second = status_kib(shell->pid(), "VmHWM");
  auto bytes = server.next_report("bytes", 5min);
  ASSERT_TRUE(bytes) << shell->stderr_text();
  EXPECT_EQ(*bytes,
            "invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call "
            "used a bytes payload");
  EXPECT_EQ(shell->stderr_text(), "");

  const long first_mib = (after_first - before) / 1024, second_mib = (after_second - after_first) / 1024;
  std::cout << "UI process peak: +" << first_mib << " MiB for the first 64 MiB call, +" << second_mib
            << " MiB more for the second\n";
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer holds freed memory back on purpose
  // The body is read into one buffer and moved; the name, the greeting, its
  // JSON text and the engine's own copies of request and response make a
  // handful of copies at the peak, all given back after the answer: the
  // second call reuses the first one's memory.
  EXPECT_LT(first_mib, 64 * 10);
  EXPECT_LT(second_mib, 64);
#endif
}

}  // namespace
}  // namespace e2e::endpoint_requests_test
