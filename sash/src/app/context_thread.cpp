/*
 * Runs a body on a named thread with a chosen stack size and waits for it. run_thread packs name
 * and body into one struct, because a pthread body takes a single pointer, and turns the starter's
 * error code into a Result.
 */
#include "sash/app/context_thread.hpp"

#include <pthread.h>

#include <cstring>

#include "sash/app/fatal.hpp"

namespace sash {

int start_system_thread(void* (*body)(void*), void* arg, std::size_t stack_size) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // rc keeps the first error, and each later step runs only while it is 0; the attributes are
  // destroyed either way.
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, body, arg);
  pthread_attr_destroy(&attr);
  if (rc == 0) rc = pthread_join(thread, nullptr);
  return rc;
}

namespace detail {

struct ThreadWork {
  std::string name;
  std::function<void()> body;
};

Result<void> run_thread(const std::string& name, std::size_t stack_size, std::function<void()> body,
                        const ThreadStarter& start) {
  ThreadWork work{name, std::move(body)};
  // The thread reads work from this stack frame, so a starter must not return before the body has
  // ended; start_system_thread joins for that.
  const int rc = start(
      [](void* arg) -> void* {
        auto* w = static_cast<ThreadWork*>(arg);
        set_current_thread_name(w->name);
        w->body();
        return nullptr;
      },
      &work, stack_size);
  if (rc != 0) return fail(std::string(std::strerror(rc)) + " (os error " + std::to_string(rc) + ")");
  return {};
}

void report_build_failure(const std::string& message) { write_fatal_report(message); }

}  // namespace detail
}  // namespace sash
