// The acl subcommand of sash-gen alone, so these tests build without the
// other subcommands.
#include <cstdio>
#include <exception>

#include "generator.hpp"

int main(int argc, char** argv) {
  try {
    return sash::gen::run_acl({argv + 1, argv + argc});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sash-gen acl: %s\n", e.what());
    return 1;
  }
}
