// The program as end-to-end tests run it: Vornaset's own builder and compiled
// context, with the first window's address taken from the command line, and
// start-up failures that only tests can ask for.
//   sash-test-shell --url <address> [--fail random|thread|context] [--show-context-thread yes]
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>

#include "lib.hpp"
#include "sash/fatal.hpp"
#include "sash/generated_context.hpp"
#include "sash/host/gtk.hpp"

int main(int argc, char** argv) {
  std::string url, failure, show_thread;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--url") == 0) url = argv[i + 1];
    if (std::strcmp(argv[i], "--fail") == 0) failure = argv[i + 1];
    if (std::strcmp(argv[i], "--show-context-thread") == 0) show_thread = argv[i + 1];
  }

  sash::RandomSource random = sash::system_random;
  if (failure == "random")
    random = [](std::span<std::uint8_t>) -> sash::Result<void> { return sash::fail("Resource temporarily unavailable (os error 11)"); };
  sash::StartupSeams seams;
  if (failure == "thread") seams.start_thread = [](void* (*)(void*), void*, std::size_t) { return EAGAIN; };

  auto make_context = [&]() -> sash::Result<sash::Context> {
    if (!show_thread.empty()) {
      // The thread as the system sees it: its name in /proc and its stack size.
      pthread_attr_t attr;
      std::size_t stack = 0;
      pthread_getattr_np(pthread_self(), &attr);
      pthread_attr_getstacksize(&attr, &stack);
      pthread_attr_destroy(&attr);
      std::string comm;
      std::getline(std::ifstream("/proc/thread-self/comm"), comm);
      std::printf("context thread: comm=%s name=%s stack=%zu\n", comm.c_str(),
                  sash::current_thread_name().c_str(), stack);
      std::fflush(stdout);
    }
    if (failure == "context") return sash::fail("the configuration could not be read");
    auto context = sash::generated_context();
    if (context && !url.empty()) {
      auto parsed = sash::Url::parse(url);
      if (!parsed) return sash::fail("--url: " + parsed.error());
      context->config.app.windows.at(0).url = {sash::WindowUrl::Kind::external, *parsed, {}};
      if (parsed->scheme() != "http" && parsed->scheme() != "https")
        context->config.app.windows.at(0).url.kind = sash::WindowUrl::Kind::custom_scheme;
    }
    return context;
  };
  return sash::run(vornaset::builder(random), make_context, sash::gtk::make_host, seams);
}
