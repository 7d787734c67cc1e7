/*
 * Runs commands through popen and collects their output until they end, with or without standard
 * error.
 */
#include "harness/shell_command.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace e2e {
namespace {

int run_reading(const std::string& line, std::string& output) {
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Comes after reading to end of file: pclose waits for the command, which could otherwise block
  // on a full pipe.
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int run_shell(const std::string& command, std::string& output) { return run_reading(command + " 2>&1", output); }

std::string shell_output(const std::string& command) {
  std::string output;
  run_reading(command, output);
  return output;
}

}  // namespace e2e
