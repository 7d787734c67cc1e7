// sash-gen: the build-time generator. Each subcommand turns one kind of
// application input into C++ source that is compiled into the program.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "generator.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sash-gen config|icon|assets|acl|embed [options]\n");
    return 2;
  }
  const std::string_view command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "config") return sash::gen::run_config(args);
    if (command == "icon") return sash::gen::run_icon(args);
    if (command == "assets") return sash::gen::run_assets(args);
    if (command == "acl") return sash::gen::run_acl(args);
    if (command == "embed") return sash::gen::run_embed(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sash-gen %s: %s\n", argv[1], e.what());
    return 1;
  }
  std::fprintf(stderr, "sash-gen: unknown subcommand '%s'\n", argv[1]);
  return 2;
}
