// A forward proxy of the test's own (Debian's tinyproxy) on a free loopback
// port, in the foreground. It names itself in the Via header of every
// request it passes on, which is how a server tells that a request came through it.
#pragma once

#include <memory>
#include <string>

#include "harness/process.hpp"

namespace e2e {

class ForwardProxy {
 public:
  // On `port`, or a free one; answering, or the test fails. With `basic_auth`
  // ("user password") it asks for that user's password (407).
  explicit ForwardProxy(int port = 0, const std::string& basic_auth = "");
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  std::string log() const { return process_->stdout_text() + process_->stderr_text(); }

 private:
  TempDir folder_;
  int port_;
  std::unique_ptr<Process> process_;
};

}  // namespace e2e
