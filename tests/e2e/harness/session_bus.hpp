// A private D-Bus session bus for one test: nothing on it but what the test
// puts there, and no service activation, so no desktop daemon ever starts.
#pragma once

#include <memory>
#include <string>

#include "harness/process.hpp"

namespace e2e {

class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  // What DBUS_SESSION_BUS_ADDRESS is set to for a program on this bus.
  const std::string& address() const { return address_; }

 private:
  TempDir folder_;
  std::unique_ptr<Process> daemon_;
  std::string address_;
};

}  // namespace e2e
