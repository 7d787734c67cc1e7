#include "sash/fatal.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace sash {
namespace {

std::string& thread_name_record() {
  thread_local std::string name = [] {
    // The thread the process started on is "main", whatever the program is called.
    if (gettid() == getpid()) return std::string("main");
    char buf[16] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    return std::string(buf);
  }();
  return name;
}

}  // namespace

const std::string& current_thread_name() { return thread_name_record(); }

void set_current_thread_name(std::string name) {
  // Linux refuses names over 15 bytes; the program's own record keeps them whole.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
  thread_name_record() = std::move(name);
}

void write_fatal_report(std::string_view message, std::source_location where) {
  std::string report = "thread '" + current_thread_name() + "' panicked at " + where.file_name() + ":" +
                       std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n";
  report += message;
  report += '\n';
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
}

void fatal(std::string_view message, std::source_location where) {
  write_fatal_report(message, where);
  std::_Exit(kFatalExitStatus);
}

}  // namespace sash
