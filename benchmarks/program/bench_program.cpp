// Vornaset as the whole-program benchmarks run it: its own builder, compiled
// context and host, the window opened at the benchmark page, and one command
// more that only this build has:
//   echo   answers a byte payload with the same bytes (a JSON payload with its JSON)
//   vornaset-bench --url <address> [--transport scriptMessageReply] [--allocator default]
// The transport option sets the configuration's bridge transport, as an
// application that chooses script replies would; "--allocator default" leaves
// the allocator as the C library sets it, to measure what Vornaset's setting buys.
#include <cstdio>
#include <cstring>
#include <string>

#include "allocator.hpp"
#include "echo_command.hpp"
#include "greet.hpp"
#include "lib.hpp"
#include "sash/generated_context.hpp"
#include "sash/host/gtk.hpp"

namespace {

bool bench_commands(sash::Invocation& invocation, const sash::Resolver& resolver) {
  if (invocation.call.command == "echo") {
    sash::testing::echo_payload(invocation, resolver);
    return true;
  }
  return vornaset::command_table(invocation, resolver);
}

}  // namespace

int main(int argc, char** argv) {
  std::string url;
  bool script_reply = false;
  bool default_allocator = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--url") == 0) url = argv[i + 1];
    if (std::strcmp(argv[i], "--transport") == 0) script_reply = std::strcmp(argv[i + 1], "scriptMessageReply") == 0;
    if (std::strcmp(argv[i], "--allocator") == 0) default_allocator = std::strcmp(argv[i + 1], "default") == 0;
  }
  if (url.empty()) {
    std::fprintf(stderr, "usage: %s --url <address>\n", argv[0]);
    return 2;
  }
  if (!default_allocator) vornaset::keep_large_blocks();
  sash::Builder builder = vornaset::builder();
  builder.invoke_handler(bench_commands);
  auto make_context = [&]() -> sash::Result<sash::Context> {
    auto context = sash::generated_context();
    if (!context) return context;
    auto parsed = sash::Url::parse(url);
    if (!parsed) return sash::fail("--url: " + parsed.error());
    context->config.app.windows.at(0).url = {sash::WindowUrl::Kind::external, *parsed, {}};
    if (script_reply) context->config.app.bridge_transport = sash::BridgeTransport::script_message_reply;
    return context;
  };
  return sash::run(std::move(builder), make_context, sash::gtk::make_host);
}
