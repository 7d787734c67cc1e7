/*
 * Runs child processes with their output sent to temporary files, and finds and kills processes
 * through /proc. The constructor forks and execs; wait() polls for the end and keeps the decoded
 * status in status_, which running() and kill() also rely on, since a child can be reaped only
 * once. The destructor kills the child before it removes the output files. The web process
 * functions scan /proc by name and climb the parent links up to the given program.
 */
#include "harness/process.hpp"

#include "harness/wait.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An exit code passes through unchanged; a death by signal follows the shell's convention, so
// SIGKILL (9) gives 137.
int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

std::string read_line(const std::string& path) {
  std::string line;
  std::getline(std::ifstream(path), line);
  return line;
}

pid_t parent_of(pid_t pid) {
  // Field 4 of stat, after the command name in parentheses (which may hold spaces).
  const std::string stat = read_line("/proc/" + std::to_string(pid) + "/stat");
  // The last parenthesis, because the name itself may contain one: "12 (a) b) S 7" must still give
  // state S and parent 7.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  int parent = -1;
  char state = 0;
  std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent);
  return parent;
}

// Climbs at most 16 parents. A process that vanishes meanwhile makes parent_of give -1, which ends
// the loop as "no", and a process does not count as its own descendant.
bool descends_from(pid_t pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 16; ++depth) {
    pid = parent_of(pid);
    if (pid == ancestor) return true;
  }
  return false;
}

}  // namespace

std::set<pid_t> web_processes(pid_t program) {
  std::set<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Only all-digit entries are processes; this also keeps std::stoi from throwing on names such
    // as "self".
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    // The kernel keeps 15 bytes of a name: "WebKitWebProces".
    if (read_line(entry.path() / "comm") == "WebKitWebProces" && descends_from(pid, program)) found.insert(pid);
  }
  return found;
}

std::set<pid_t> kill_web_processes(pid_t program) {
  // A process killed before is a zombie until its parent reaps it, and still listed.
  const auto alive = [](pid_t pid) {
    const std::string stat = read_line("/proc/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    // The state letter stands two characters after the parenthesis, as in ") Z".
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
  };
  std::set<pid_t> living;
  eventually([&] {
    // The check runs repeatedly, so each look starts afresh; after a timeout the set is empty and
    // nothing gets killed.
    living.clear();
    for (const pid_t pid : web_processes(program))
      if (alive(pid)) living.insert(pid);
    return !living.empty();
  });
  for (const pid_t pid : living) ::kill(pid, SIGKILL);
  return living;
}

Process::Process(std::vector<std::string> argv, std::map<std::string, std::string> env) {
  char out_template[] = "/tmp/e2e-out-XXXXXX";
  char err_template[] = "/tmp/e2e-err-XXXXXX";
  const int out_fd = mkstemp(out_template);
  const int err_fd = mkstemp(err_template);
  out_ = out_template;
  err_ = err_template;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    setpgid(0, 0);  // its own group, so kill() also reaches the engine's processes
    for (const auto& [name, value] : env) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    // execv wants a null-terminated array of mutable pointers; these point into argv, which must
    // stay unchanged until the call.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the parent's exit handlers and buffered output,
    // which the fork copied, and the parent sees status 127.
    _exit(127);
  }
  close(out_fd);
  close(err_fd);
}

Process::~Process() {
  kill();
  std::error_code ec;
  std::filesystem::remove(out_, ec);
  std::filesystem::remove(err_, ec);
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
  // After a successful waitpid the kernel forgets the child, so later calls must answer from here.
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    // WNOHANG gives 0 while the child runs. The look comes before the deadline check, so a timeout
    // of 0 still looks once, as running() needs.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = decode(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Process::running() { return !wait(std::chrono::milliseconds(0)); }

void Process::kill() {
  // Signals go to the group and to the child itself, which may not have reached its setpgid yet.
  // With status_ set the pid may already belong to another process, so nothing is sent.
  if (pid_ > 0 && !status_) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = decode(status);
  }
}

std::string Process::stdout_text() const { return slurp(out_); }
std::string Process::stderr_text() const { return slurp(err_); }

TempDir::TempDir() {
  char name[] = "/tmp/e2e-dir-XXXXXX";
  path_ = mkdtemp(name);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

long status_kib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string prefix = field + ":";
  std::string line;
  // The colon keeps "VmRSS" from matching a longer name; std::stol skips the blanks and stops at
  // the unit, so "VmRSS:   2048 kB" gives 2048.
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

}  // namespace e2e
