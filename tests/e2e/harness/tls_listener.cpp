/*
 * Makes a throwaway certificate with openssl and serves it with gnutls-serv on a free loopback
 * port. The constructor waits for the server's listening message, so a client can connect as soon
 * as it returns. The connection count is read from the server's output on each call rather than
 * kept here.
 */
#include "harness/tls_listener.hpp"

#include <fstream>
#include <stdexcept>

#include "harness/loopback_port.hpp"
#include "harness/wait.hpp"

namespace e2e {

std::filesystem::path make_self_signed_certificate(const TempDir& folder) {
  const auto key = folder.path() / "key.pem", certificate = folder.path() / "certificate.pem";
  Process openssl({OPENSSL_PATH, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                   "-keyout", key.string(), "-out", certificate.string()});
  const auto status = openssl.wait(std::chrono::seconds(60));
  // No status means openssl was still running after 60 seconds; that fails just as a non-zero exit
  // does.
  if (!status || *status != 0) throw std::runtime_error("openssl could not make a certificate: " + openssl.stderr_text());
  // Certificate and key share one file because the listener passes the same path for both options.
  const auto pem = folder.path() / "server.pem";
  std::ofstream(pem) << read_file(certificate) << read_file(key);
  return pem;
}

TlsListener::TlsListener(const std::filesystem::path& pem) : port_(unused_port()) {
  // Line by line: its reports of refused handshakes would otherwise wait in
  // its buffer for a connection that succeeds.
  server_ = std::make_unique<Process>(std::vector<std::string>{
      "/usr/bin/stdbuf", "-oL", "-eL", GNUTLS_SERV_PATH, "--http", "--disable-client-cert", "--x509certfile", pem.string(), "--x509keyfile", pem.string(), "--nodb",
      "--noticket", "-p", std::to_string(port_)});
  // The message is looked for in both outputs, and a server that never prints it makes the
  // constructor throw after 30 seconds.
  if (!eventually([&] { return server_->stdout_text().find("listening on IPv4") != std::string::npos ||
                               server_->stderr_text().find("listening on IPv4") != std::string::npos; },
                  std::chrono::seconds(30)))
    throw std::runtime_error("gnutls-serv did not start: " + server_->stderr_text());
}

// Counts log lines so far, so a connection made just now may not show yet; tests should poll.
int TlsListener::connections() const {
  const std::string said = server_->stdout_text() + server_->stderr_text();
  int count = 0;
  for (auto at = said.find("* Accepted connection"); at != std::string::npos; at = said.find("* Accepted connection", at + 1))
    ++count;
  return count;
}

}  // namespace e2e
