/*
 * Writes a tinyproxy configuration into a temporary folder, starts the proxy with it and waits
 * until its port accepts connections.
 */
#include "harness/forward_proxy.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/loopback_port.hpp"
#include "harness/wait.hpp"

namespace e2e {

ForwardProxy::ForwardProxy(int port, const std::string& basic_auth) : port_(port ? port : unused_port()) {
  const auto config = folder_.path() / "tinyproxy.conf";
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // next line appends and the proxy reads it.
  std::ofstream(config) << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nLogLevel Connect\n";
  if (!basic_auth.empty()) std::ofstream(config, std::ios::app) << "BasicAuth " << basic_auth << "\n";
  process_ = std::make_unique<Process>(std::vector<std::string>{TINYPROXY_PATH, "-d", "-c", config.string()});
  EXPECT_TRUE(eventually([&] { return accepts_connections(port_); }, std::chrono::seconds(30))) << log();
}

}  // namespace e2e
