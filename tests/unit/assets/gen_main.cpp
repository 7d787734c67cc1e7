// The asset generator alone: `assets_gen_for_tests assets --dir D --out F`.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "generator.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "assets") {
    std::fprintf(stderr, "usage: assets_gen_for_tests assets --dir <web dir> --out <file.cpp>\n");
    return 2;
  }
  // An exception becomes one line on standard error and status 1, which stays distinct from the 2
  // for wrong usage.
  try {
    // With no options after "assets" the range is empty, and run_assets gets an empty vector.
    return sash::gen::run_assets(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sash-gen assets: %s\n", e.what());
    return 1;
  }
}
