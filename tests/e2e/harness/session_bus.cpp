/*
 * Starts a dbus-daemon on a configuration written into a temporary folder, which also holds the
 * socket and copies of the service files. The constructor returns only after reading the daemon's
 * address from a pipe, so the bus already listens when a test uses address().
 */
#include "harness/session_bus.hpp"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace e2e {

SessionBus::SessionBus(const std::vector<std::filesystem::path>& services) {
  // Without service folders a name nobody owns is simply unknown.
  const auto service_folder = folder_.path() / "services";
  std::filesystem::create_directories(service_folder);
  for (const auto& service : services) std::filesystem::copy_file(service, service_folder / service.filename());
  const auto config = folder_.path() / "bus.conf";
  std::ofstream(config)
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>unix:dir="
      << folder_.path().string() << "</listen><servicedir>" << service_folder.string()
      << "</servicedir><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  // The daemon writes its address to the descriptor once it listens.
  int fds[2];
  // Plain pipe() descriptors survive exec, so the number passed on the command line is valid in
  // the daemon too.
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  daemon_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + config.string(),
                                                               "--nofork", "--print-address=" + std::to_string(fds[1])});
  // With this copy of the write end open, the read loop would never see end of file if the daemon
  // died without writing an address.
  close(fds[1]);
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
  close(fds[0]);
  if (address_.empty()) throw std::runtime_error("dbus-daemon did not start: " + daemon_->stderr_text());
}

SessionBus::~SessionBus() { daemon_.reset(); }

}  // namespace e2e
