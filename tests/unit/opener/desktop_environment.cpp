/*
 * Builds a throwaway desktop under one temporary folder and points the process at it through
 * environment variables. Set-up writes the handler files, starts a private bus and exports the
 * variables only once its address is known. Programs launched later inherit them, and the recorder
 * leaves `.rec` files that the waiting code polls for, reads and deletes. Tear-down stops the bus
 * before removing the folder that holds its socket.
 */
#include "desktop_environment.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace sash::opener::testing {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Each part must end in a NUL: "a\0\0" gives "a" and an empty text, while anything after the last
// NUL is dropped. Empty arguments are thus kept.
std::vector<std::string> split_nul(const std::string& bytes) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : bytes) {
    if (c == '\0') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return parts;
}

// Started directly (no shell); prints its address on the pipe.
std::pair<int, std::string> start_bus(const fs::path& config) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, ""};
  const pid_t pid = fork();
  if (pid == 0) {
    // The daemon prints its address on descriptor 1, so that has to be the pipe before the program
    // is replaced.
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    const std::string config_arg = "--config-file=" + config.string();
    execlp("dbus-daemon", "dbus-daemon", config_arg.c_str(), "--nofork", "--print-address=1", nullptr);
    // Reached only if dbus-daemon could not be started. _exit skips the exit handlers and buffered
    // output copied from the test program.
    _exit(127);
  }
  // While the parent held a write end, the loop below would never see the end of input if the
  // child died without printing.
  close(pipe_fds[1]);
  std::string line;
  char c;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(pipe_fds[0]);
  return {pid, line};
}

}  // namespace

DesktopEnvironment& DesktopEnvironment::get() {
  static DesktopEnvironment environment;
  return environment;
}

void DesktopEnvironment::set_up() {
  char pattern[] = "/tmp/sash-opener-desktop-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  records_ = root_ / "records";
  fs::create_directories(records_);

  // Every type ends in a semicolon, so splitting on it below yields four lines of defaults, one
  // per type.
  const std::string handled = "x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;";
  write_file(root_ / "data/applications/sash-recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" RECORDER " %u\nMimeType=" + handled + "\n");
  std::string defaults = "[Default Applications]\n";
  std::istringstream types(handled);
  for (std::string type; std::getline(types, type, ';');) defaults += type + "=sash-recorder.desktop\n";
  write_file(root_ / "config/mimeapps.list", defaults);
  // Empty system folders keep the machine's own handlers out of the lookup.
  fs::create_directories(root_ / "sysdata");
  fs::create_directories(root_ / "sysconfig");

  // No service files: a name nobody owns is unknown, never activated.
  write_file(root_ / "bus.conf",
             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig><type>session</type><listen>unix:dir=" + root_.string() + "</listen>"
             "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  auto [pid, address] = start_bus(root_ / "bus.conf");
  ASSERT_GT(pid, 0);
  ASSERT_FALSE(address.empty()) << "dbus-daemon gave no address";
  bus_pid_ = pid;
  bus_address_ = address;

  // Before any GLib call reads them; GLib keeps the first values it sees.
  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  setenv("XDG_DATA_DIRS", (root_ / "sysdata").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (root_ / "sysconfig").c_str(), 1);
  // GIO also reads default lists named after the current desktop; unsetting this keeps them from
  // taking part.
  unsetenv("XDG_CURRENT_DESKTOP");
  setenv("GIO_USE_VFS", "local", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  setenv("SASH_OPENER_RECORDS", records_.c_str(), 1);
}

void DesktopEnvironment::tear_down() {
  // The guard matters: the pid stays -1 if no bus was started, and kill with -1 signals every
  // process it may reach.
  if (bus_pid_ > 0) {
    kill(bus_pid_, SIGTERM);
    waitpid(bus_pid_, nullptr, 0);
  }
  if (!root_.empty()) fs::remove_all(root_);
}

void DesktopEnvironment::clear_records() {
  for (const auto& entry : fs::directory_iterator(records_)) fs::remove(entry.path());
}

bool DesktopEnvironment::any_record() const {
  // Other files in the folder do not count as a finished record.
  for (const auto& entry : fs::directory_iterator(records_))
    if (entry.path().extension() == ".rec") return true;
  return false;
}

std::vector<std::string> DesktopEnvironment::wait_for_record() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < give_up) {
    for (const auto& entry : fs::directory_iterator(records_)) {
      if (entry.path().extension() != ".rec") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      // Removing the record lets the next call return the next one instead of this one again.
      fs::remove(entry.path());
      return split_nul(bytes);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "no program was started";
  return {};
}

}  // namespace sash::opener::testing
