// A loopback TLS server that presents a certificate the test made and counts
// the connections made to it. It answers no request: the tests that use it
// are about certificates the program refuses, whose handshakes never get
// that far.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "harness/process.hpp"

namespace e2e {

// A self-signed certificate and its key for 127.0.0.1, in one PEM file.
std::filesystem::path make_self_signed_certificate(const TempDir& folder);

class TlsListener {
 public:
  explicit TlsListener(const std::filesystem::path& pem);
  ~TlsListener();
  TlsListener(const TlsListener&) = delete;
  TlsListener& operator=(const TlsListener&) = delete;

  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
  int connections() const { return connections_; }

 private:
  struct Impl;
  Impl* impl_;
  int port_ = 0;
  std::atomic<int> connections_{0};
};

}  // namespace e2e
