// A desktop of the tests' own, so the real hand-off can run without starting
// anything of the machine's: XDG folders holding one handler (the argument
// recorder) for http, https, mailto and folders, and a private session bus.
// Set up before GLib reads any of it, torn down after the last test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sash::opener::testing {

class DesktopEnvironment {
 public:
  static DesktopEnvironment& get();  // set up by the test program's environment

  void set_up();
  void tear_down();

  const std::filesystem::path& root() const { return root_; }
  const std::string& bus_address() const { return bus_address_; }

  // Forgets earlier records; the next wait_for_record sees only new ones.
  void clear_records();
  // The arguments of the next program the recorder stood in for. Waits for
  // the program to have run (the launch does not wait for it), within a
  // bound generous enough for a loaded machine; empty with a test failure
  // when nothing came.
  std::vector<std::string> wait_for_record();
  // Whether any program has run since clear_records.
  bool any_record() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path records_;
  std::string bus_address_;
  int bus_pid_ = -1;
};

}  // namespace sash::opener::testing
