// An MIT Kerberos realm of the test's own: its database, configuration and
// KDC in a temporary folder, the KDC on a free loopback port.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "harness/process.hpp"

namespace e2e {

class KerberosRealm {
 public:
  static constexpr const char* kName = "EXAMPLE.TEST";

  KerberosRealm();  // created and its KDC answering, or the test fails
  ~KerberosRealm();

  // A principal with a random key, its key added to the keytab `keytab`
  // (made when missing): "alice", "HTTP/intranet.example.test".
  void add_principal(const std::string& name, const std::filesystem::path& keytab);
  // A ticket for `user` from its keytab, into the credentials cache `cache`.
  void sign_in(const std::string& user, const std::filesystem::path& keytab, const std::filesystem::path& cache);

  // KRB5_CONFIG and KRB5_KDC_PROFILE: what every program of the realm reads.
  const std::map<std::string, std::string>& env() const { return env_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  std::string run(std::vector<std::string> argv);
  TempDir folder_;
  std::map<std::string, std::string> env_;
  std::unique_ptr<Process> kdc_;
};

}  // namespace e2e
