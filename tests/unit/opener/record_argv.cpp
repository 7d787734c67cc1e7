// Stands in for the programs the desktop would start: writes the arguments it
// was given, NUL-separated, to a new file in $SASH_OPENER_RECORDS. The file is
// renamed into place whole, so a reader never sees half of it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* dir = std::getenv("SASH_OPENER_RECORDS");
  if (!dir) return 2;
  const std::string name = std::string(dir) + "/" + std::to_string(getpid());
  {
    std::ofstream out(name + ".part", std::ios::binary);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\0';
    if (!out) return 3;
  }
  return std::rename((name + ".part").c_str(), (name + ".rec").c_str()) == 0 ? 0 : 4;
}
