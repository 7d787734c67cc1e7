// A private D-Bus session bus for one test: nothing on it but what the test
// puts there, and no service activation but of the services the test names
// (their .service files), so no other desktop daemon ever starts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/process.hpp"

namespace e2e {

class SessionBus {
 public:
  explicit SessionBus(const std::vector<std::filesystem::path>& services = {});
  ~SessionBus();
  // What DBUS_SESSION_BUS_ADDRESS is set to for a program on this bus.
  const std::string& address() const { return address_; }

 private:
  TempDir folder_;
  std::unique_ptr<Process> daemon_;
  std::string address_;
};

}  // namespace e2e
