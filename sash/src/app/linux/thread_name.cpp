#include <pthread.h>
#include <unistd.h>

#include "sash/app/fatal.hpp"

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

}  // namespace sash
