// Running a shell command to its end, for tests that install, build or ask
// a tool of the test's desktop.
#pragma once

#include <string>

namespace e2e {

// Runs `command` with sh, adds what it wrote (standard output and error) to
// `output`, and gives its exit status (-1 when it did not exit).
int run_shell(const std::string& command, std::string& output);

// Runs `command` with sh and gives what it wrote to standard output alone
// (its errors go where the test's go, unless the command sends them away).
std::string shell_output(const std::string& command);

}  // namespace e2e
