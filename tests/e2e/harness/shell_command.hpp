// Running a shell command to its end, for tests that install or build.
#pragma once

#include <string>

namespace e2e {

// Runs `command` with sh, adds what it wrote (standard output and error) to
// `output`, and gives its exit status (-1 when it did not exit).
int run_shell(const std::string& command, std::string& output);

}  // namespace e2e
