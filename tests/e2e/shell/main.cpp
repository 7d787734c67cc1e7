// The program as end-to-end tests run it: Vornaset's own builder and compiled
// context, with a few things only tests choose on the command line:
//   --url <address>                the first window's address
//   --proxy <address>              the first window's proxyUrl
//   --single-sign-on-hosts <a,b>   app.network.singleSignOnHosts, as a company's build sets it
//   --devtools yes                 the first window's entry allows the engine's developer tools
//   --probe <file>                 one more plugin page script, for the test to observe pages with
//   --record-opens yes             the link opener records on standard output what it would open
//   --opener no                    an application without the link opener: Vornaset's commands only
//   --fail random|thread|context   a start-up failure
//   --show-context-thread yes      print the context thread's name and stack size
//   --known-key yes                the invoke key is drawn from known_key_bytes, so a test
//                                  can look for it where it must never appear
//   --print-invoke-key yes         print the run's invoke key, so a test can look for it where it must not be
//   --transport scriptMessageReply the configuration's bridge transport (app.bridgeTransport) set so
//   --held-calls yes               three commands more: test_hold is answered only when test_release runs,
//                                  which answers every held call with "released" and itself with their count;
//                                  SIGUSR2 releases them too (on the main loop) and prints "released <count>";
//                                  test_echo answers a byte payload with its bytes, a JSON one with its JSON
//   --trust-server <pem>           the engine accepts this certificate for 127.0.0.1 (a test server's own,
//                                  which no system trust store holds)
#include <glib-unix.h>
#include <webkit2/webkit2.h>
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "echo_command.hpp"
#include "greet.hpp"
#include "known_key.hpp"
#include "allocator.hpp"
#include "lib.hpp"
#include "sash/app/fatal.hpp"
#include "sash/generated_context.hpp"
#include "sash/host/gtk.hpp"
#include "sash/opener/launcher.hpp"
#include "sash/opener/plugin.hpp"

namespace {

// Writes one line per hand-off instead of starting programs.
class RecordingLauncher : public sash::opener::Launcher {
 public:
  sash::Result<void> open_url(const std::string& url) override { return record("open_url", url); }
  sash::Result<void> open_path(const std::string& path) override { return record("open_path", path); }
  sash::Result<void> open_with(const std::string& program, const std::string& argument) override {
    return record("open_with", program + " " + argument);
  }
  sash::Result<void> show_item(const std::filesystem::path& item) override { return record("show_item", item); }

 private:
  sash::Result<void> record(const char* what, const std::string& text) {
    std::lock_guard lock(mutex_);
    std::printf("%s %s\n", what, text.c_str());
    std::fflush(stdout);
    return {};
  }
  std::mutex mutex_;
};

// A plugin with no commands whose page script lets a test watch every page.
class ProbePlugin : public sash::Plugin {
 public:
  explicit ProbePlugin(std::string script) : script_(std::move(script)) {}
  std::string_view name() const override { return "test-probe"; }
  std::string_view page_script() const override { return script_; }
  bool handle(sash::Invocation&, const sash::Resolver&) override { return false; }

 private:
  std::string script_;
};

// Calls that stay unanswered until the test lets them go: a page can reload
// or close while they run.
std::mutex held_mutex;
std::vector<sash::Resolver> held;

std::size_t release_held_calls() {
  std::vector<sash::Resolver> released;
  {
    std::lock_guard lock(held_mutex);
    released.swap(held);
  }
  for (const auto& call : released) call.resolve("released");
  return released.size();
}

bool held_calls(sash::Invocation& invocation, const sash::Resolver& resolver) {
  if (invocation.call.command == "test_hold") {
    std::lock_guard lock(held_mutex);
    held.push_back(resolver);
    return true;
  }
  if (invocation.call.command == "test_release") {
    resolver.resolve(release_held_calls());
    return true;
  }
  if (invocation.call.command == "test_echo") {
    sash::testing::echo_payload(invocation, resolver);
    return true;
  }
  return vornaset::command_table(invocation, resolver);
}

// For calls whose page (or view) is gone, so no page can release them.
gboolean release_on_signal(gpointer) {
  std::printf("released %zu\n", release_held_calls());
  std::fflush(stdout);
  return G_SOURCE_CONTINUE;
}

// The engine's context is the host's own; the shell reaches it as its first
// web process starts, before that process loads anything.
void trust_test_server(const std::string& pem) {
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(pem.c_str(), &error);
  if (!certificate) {
    std::fprintf(stderr, "--trust-server: %s\n", error->message);
    std::exit(2);
  }
  g_type_class_ref(WEBKIT_TYPE_WEB_CONTEXT);
  g_signal_add_emission_hook(
      g_signal_lookup("initialize-web-extensions", WEBKIT_TYPE_WEB_CONTEXT), 0,
      +[](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        webkit_web_context_allow_tls_certificate_for_host(WEBKIT_WEB_CONTEXT(g_value_get_object(&values[0])),
                                                          static_cast<GTlsCertificate*>(data), "127.0.0.1");
        return TRUE;
      },
      certificate, g_object_unref);
}

void show_context_thread() {
  pthread_attr_t attr;
  std::size_t stack = 0;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  std::string comm;
  std::getline(std::ifstream("/proc/thread-self/comm"), comm);
  std::printf("context thread: comm=%s name=%s stack=%zu\n", comm.c_str(), sash::current_thread_name().c_str(), stack);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  vornaset::keep_large_blocks();  // as the program does
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  const std::string url = options["--url"], failure = options["--fail"];

  sash::RandomSource random = sash::system_random;
  if (options["--known-key"] == "yes")
    random = [](std::span<std::uint8_t> out) -> sash::Result<void> {
      sash::testing::known_key_bytes(out);
      return {};
    };
  if (failure == "random")
    random = [](std::span<std::uint8_t>) -> sash::Result<void> {
      return sash::fail("Resource temporarily unavailable (os error 11)");
    };
  sash::StartupSeams seams;
  if (failure == "thread") seams.start_thread = [](void* (*)(void*), void*, std::size_t) { return EAGAIN; };

  sash::Builder builder = options["--opener"] == "no" ? sash::Builder(random) : vornaset::builder(random);
  if (options["--opener"] == "no") builder.invoke_handler(vornaset::command_table);
  if (options["--print-invoke-key"] == "yes") {
    std::printf("invoke key: %s\n", builder.invoke_key().c_str());
    std::fflush(stdout);
  }
  if (options["--record-opens"] == "yes")
    builder.plugin(sash::opener::make_plugin(std::make_shared<RecordingLauncher>()));  // replaces the real one
  if (options["--held-calls"] == "yes") {
    builder.invoke_handler(held_calls);
    g_unix_signal_add(SIGUSR2, release_on_signal, nullptr);
  }
  if (!options["--trust-server"].empty()) trust_test_server(options["--trust-server"]);
  if (!options["--probe"].empty()) {
    std::ostringstream script;
    script << std::ifstream(options["--probe"]).rdbuf();
    builder.plugin(std::make_unique<ProbePlugin>(script.str()));
  }

  auto make_context = [&]() -> sash::Result<sash::Context> {
    if (options["--show-context-thread"] == "yes") show_context_thread();
    if (failure == "context") return sash::fail("the configuration could not be read");
    auto context = sash::generated_context();
    if (context && options["--transport"] == "scriptMessageReply")
      context->config.app.bridge_transport = sash::BridgeTransport::script_message_reply;
    if (context && options["--devtools"] == "yes") context->config.app.windows.at(0).devtools = true;
    if (context && !options["--single-sign-on-hosts"].empty()) {
      std::istringstream hosts(options["--single-sign-on-hosts"]);
      for (std::string host; std::getline(hosts, host, ',');) context->config.app.single_sign_on_hosts.push_back(host);
    }
    if (context && !options["--proxy"].empty()) {
      auto proxy = sash::Url::parse(options["--proxy"]);
      if (!proxy) return sash::fail("--proxy: " + proxy.error());
      context->config.app.windows.at(0).proxy_url = *proxy;
    }
    if (context && !url.empty()) {
      auto parsed = sash::Url::parse(url);
      if (!parsed) return sash::fail("--url: " + parsed.error());
      const bool web = parsed->scheme() == "http" || parsed->scheme() == "https";
      context->config.app.windows.at(0).url = {
          web ? sash::WindowUrl::Kind::external : sash::WindowUrl::Kind::custom_scheme, *parsed, {}};
    }
    return context;
  };
  return sash::run(std::move(builder), make_context, sash::gtk::make_host, seams);
}
