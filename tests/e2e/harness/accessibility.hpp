// What a screen reader sees of the program under test: an accessibility bus
// on the test's own session bus, and the program's tree of widgets read and
// pressed through it, by role and name, as assistive technology does.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/process.hpp"
#include "harness/session_bus.hpp"

namespace e2e {

// Start it before the program: GTK asks for the accessibility bus once, as it starts.
class AccessibilityBus {
 public:
  explicit AccessibilityBus(const SessionBus& bus);
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

 private:
  // The launcher puts its bus's socket there: a folder of this bus's own, so
  // tests side by side never share (or remove) one another's.
  TempDir runtime_;
  std::unique_ptr<Process> launcher_;
};

struct AccessibleNode {
  int depth = 0;
  std::string role, name;  // "push button", "label", ...
  bool showing = false;    // mapped and on screen
};

class AccessibleTree {
 public:
  AccessibleTree(const SessionBus& bus, pid_t program) : bus_(bus.address()), program_(program) {}

  // Every node of the program's windows, in document order; empty when the
  // program is not (yet) on the bus.
  std::vector<AccessibleNode> read() const;
  // Whether a showing node of `role` has exactly the name `name`.
  bool shows(const std::string& role, const std::string& name) const;
  // The names of the showing nodes of `role`.
  std::vector<std::string> names(const std::string& role) const;
  // Presses the showing control named `name` (a button, an expander); false when there is none.
  bool press(const std::string& name) const;
  // Puts `text` in the showing text field named `name`; false when there is none.
  bool type(const std::string& name, const std::string& text) const;

 private:
  std::string bus_;
  pid_t program_;
};

}  // namespace e2e
