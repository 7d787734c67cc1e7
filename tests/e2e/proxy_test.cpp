// The engine's requests go where the system's proxy settings say, through
// GIO's proxy resolver (glib-networking with libproxy), and through the window
// entry's proxyUrl over them; a real forward proxy tells by its Via header.
#include <gtest/gtest.h>

#include <fstream>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/forward_proxy.hpp"
#include "harness/loopback_port.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::proxy_test {
namespace {

void serve_application(PageServer& server) {
  server.page("/vornaset", std::string("<!doctype html><body style='background: white'>") +
                               PageServer::report_script() + "<script>report('loaded', location.href)</script>");
}

// The application's page came through `proxy` and loaded.
void expect_loaded_through(const ForwardProxy& proxy, PageServer& server, const Process& shell) {
  auto request = server.next_report("request /vornaset");
  ASSERT_TRUE(request) << shell.stderr_text() << proxy.log();
  EXPECT_NE(request->value("via", "").find("tinyproxy"), std::string::npos) << request->dump();
  EXPECT_TRUE(server.next_report("loaded")) << shell.stderr_text();
}

TEST(Proxies, TheEnvironmentTheDesktopsSettingsAPacFileAndTheEntrysProxyUrlEachCarryThePage) {
  Display display;
  // glib-networking asks libproxy's PAC runner for the desktop's PAC over the
  // session bus, started when first asked as on a desktop.
  SessionBus bus({"/usr/share/dbus-1/services/org.gtk.GLib.PACRunner.service"});
  ForwardProxy proxy;
  PageServer server;
  serve_application(server);
  // What a company's automatic configuration says: this server through the proxy.
  server.page("/proxy.pac",
              "function FindProxyForURL(url, host) {\n"
              "  return host == '127.0.0.1' && url.indexOf('/proxy.pac') < 0 ? 'PROXY 127.0.0.1:" +
                  std::to_string(proxy.port()) + "' : 'DIRECT';\n}\n",
              "application/x-ns-proxy-autoconfig");
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(unused_port());
  // The desktop's settings (GNOME's, which glib-networking reads on a GNOME
  // desktop) in a private settings file. Their default leaves loopback
  // addresses out of every proxy, which the test's server has.
  const std::string desktop = "[system/proxy]\nignore-hosts=@as []\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string desktop_settings;
  } cases[] = {
      {"http_proxy", {{"http_proxy", proxy.origin()}}, {}, ""},
      // libproxy reads a PAC address from the same variable.
      {"a PAC file in http_proxy", {{"http_proxy", "pac+" + server.url("/proxy.pac")}}, {}, ""},
      {"the desktop's proxy", {}, {}, desktop + "mode='manual'\n[system/proxy/http]\nhost='127.0.0.1'\nport=" +
                                          std::to_string(proxy.port()) + "\n"},
      {"the desktop's PAC file", {}, {}, desktop + "mode='auto'\nautoconfig-url='" + server.url("/proxy.pac") + "'\n"},
      {"proxyUrl, over the environment's proxy", {{"http_proxy", nowhere}}, {"--proxy", proxy.origin()}, ""},
      {"proxyUrl, over the desktop's proxy", {}, {"--proxy", proxy.origin()},
       desktop + "mode='manual'\n[system/proxy/http]\nhost='127.0.0.1'\nport=" + nowhere.substr(nowhere.rfind(':') + 1) +
           "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir profile;
    ShellOptions options{server.url("/vornaset"), profile.path()};
    options.env = c.env;
    options.env["no_proxy"] = "";
    options.env["NO_PROXY"] = "";
    options.extra_args = c.args;
    if (!c.desktop_settings.empty()) {
      std::filesystem::create_directories(profile.path() / "config/glib-2.0/settings");
      std::ofstream(profile.path() / "config/glib-2.0/settings/keyfile") << c.desktop_settings;
      options.env.insert({{"XDG_CURRENT_DESKTOP", "GNOME"}, {"GSETTINGS_BACKEND", "keyfile"},
                          {"XDG_CONFIG_HOME", (profile.path() / "config").string()}});
      options.session_bus = bus.address();
    }
    auto shell = start_shell(&display, options);
    expect_loaded_through(proxy, server, *shell);
  }
}

// The proxy is down, not the application: the page says which proxy and what
// to do, whether the entry or the system's settings name it. The
// application's own address keeps its retry with growing waits (the proxy
// comes back as a server does), which ends once the proxy answers.
TEST(Proxies, AnUnreachableProxyIsNamedAndTheApplicationLoadsOnceItAnswers) {
  using namespace std::chrono_literals;
  PageServer server;
  serve_application(server);
  for (const bool entrys : {true, false}) {
    SCOPED_TRACE(entrys ? "the entry's proxyUrl" : "http_proxy");
    // A display and buses of its own for each program, as every test that
    // reads the accessibility tree has.
    Display display;
    SessionBus bus;
    AccessibilityBus accessibility(bus);
    const int port = unused_port();
    const std::string address = "http://127.0.0.1:" + std::to_string(port);
    TempDir profile;
    ShellOptions options{server.url("/vornaset"), profile.path()};
    options.session_bus = bus.address();
    if (entrys) options.extra_args = {"--proxy", address};
    else options.env = {{"http_proxy", address}, {"no_proxy", ""}, {"NO_PROXY", ""}};
    auto shell = start_shell(&display, options);
    const AccessibleTree tree(bus, shell->pid());
    // Read at once: the page hides while a retry loads.
    std::vector<std::string> labels;
    const std::string named = "through the proxy server 127.0.0.1:" + std::to_string(port) + ", which is not answering";
    EXPECT_TRUE(eventually([&] {
      labels = tree.names("label");
      return std::find(labels.begin(), labels.end(), "The proxy server is not answering") != labels.end() &&
             std::any_of(labels.begin(), labels.end(),
                         [&](const std::string& label) { return label.find(named) != std::string::npos; });
    }, 30s)) << testing::PrintToString(labels) << shell->stderr_text();
    EXPECT_NE(shell->stderr_text().find("trying again in 2 s"), std::string::npos) << shell->stderr_text();

    expect_loaded_through(ForwardProxy(port), server, *shell);
  }
}

// The engine's own dialog asks for it (the program does not answer the
// engine's authentication requests itself): it names the proxy's address,
// though as "the site", and what the proxy calls itself. It draws inside the
// view, where the accessibility tree does not reach, so the test waits for
// what the user sees: the view dimmed behind it.
TEST(Proxies, AProxyThatWantsAPasswordIsAskedForInTheEnginesDialog) {
  Display display;
  ForwardProxy proxy(0, "ada secret");
  PageServer server;
  serve_application(server);
  TempDir profile;
  ShellOptions options{server.url("/vornaset"), profile.path()};
  options.extra_args = {"--proxy", proxy.origin()};
  auto shell = start_shell(&display, options);
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window) << shell->stderr_text();
  const auto picture = profile.path() / "window.png";
  ASSERT_TRUE(eventually([&] {
    const Rgb corner = window->capture(picture).at(10, 10);
    return corner.r > 100 && corner.r < 160 && corner.g == corner.r && corner.b == corner.r;
  })) << proxy.log();
  window->activate();
  window->type("ada");
  window->keys("Tab");
  window->type("secret");
  window->keys("Return");
  expect_loaded_through(proxy, server, *shell);
}

}  // namespace
}  // namespace e2e::proxy_test
