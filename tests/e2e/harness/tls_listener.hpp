// A loopback TLS server that presents a certificate the test made and counts
// the connections made to it (GnuTLS's own test server, in a process of its
// own: the engine's side of a refused handshake is what the tests look at).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "harness/process.hpp"

namespace e2e {

// A self-signed certificate and its key for 127.0.0.1, in one PEM file.
std::filesystem::path make_self_signed_certificate(const TempDir& folder);

class TlsListener {
 public:
  explicit TlsListener(const std::filesystem::path& pem);

  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
  // Connections accepted so far, each a handshake begun.
  int connections() const;

 private:
  int port_ = 0;
  std::unique_ptr<Process> server_;
};

}  // namespace e2e
