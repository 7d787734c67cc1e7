// A child process for end-to-end tests: its own environment, its output kept
// in files, and a bounded wait for it to end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

class Process {
 public:
  // Starts `argv` with the current environment plus `env` (empty value unsets).
  Process(std::vector<std::string> argv, std::map<std::string, std::string> env = {});
  ~Process();  // kills the process if it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status (128 + signal when killed), or nothing when it still runs after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  bool running();
  void kill();
  std::string stdout_text() const;
  std::string stderr_text() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path out_, err_;
};

// A memory figure of a running process from /proc/<pid>/status ("VmRSS",
// "VmHWM", ...), in KiB; -1 when the process or the field is not there.
long status_kib(pid_t pid, const std::string& field);

// The engine's web processes under `program`, whatever sandbox sits in between.
std::set<pid_t> web_processes(pid_t program);
// Kills them once there are any (as a crash or the system's memory killer
// would), and returns those it killed.
std::set<pid_t> kill_web_processes(pid_t program);

// A file's bytes, or nothing when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// A fresh empty folder, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace e2e
