/*
 * Takes the application from its builder to its exit status. The context is made on a thread of
 * its own, the app takes it over, and the host is made for that app and creates the windows from
 * inside its run. A failed step ends the process, so only a finished run returns.
 */
#include <cstdio>

#include "sash/app.hpp"
#include "sash/app/fatal.hpp"
#include "sash/host/window_queries.hpp"

namespace sash {

int run(Builder builder, const ContextFactory& make_context, const HostFactory& make_host,
        const StartupSeams& seams) {
  auto built = run_on_build_thread<Context>(kContextThreadName, kContextThreadStack, make_context, seams.start_thread);
  if (!built) fatal("unable to create thread with 8MiB stack: " + built.error());
  // The outer Result failed if the thread did not start; an empty value inside means it ran but
  // made no context.
  if (!built->has_value()) {
    // The build thread has written its own report; this line tells what it was.
    std::fputs("the generated Sash `Context` panicked during creation\n", stderr);
    std::fflush(stderr);
    std::_Exit(kFatalExitStatus);
  }

  App app(std::move(builder), std::move(**built));
  std::unique_ptr<Host> host = make_host(app);
  if (auto ready = host->init(); !ready) fatal("error while running sash application: " + ready.error());
  // Setup borrows the host's window services, so it follows the host's init.
  if (auto ready = app.setup(host->window_queries(), host->window_actions(), host->image_decoder(),
                               host->menu_display()); !ready)
    fatal("error while running sash application: " + ready.error());

  auto status = host->run([&]() -> Result<void> { return app.create_windows(*host); });
  if (!status) fatal("Failed to setup app: " + status.error());
  return *status;
}

}  // namespace sash
