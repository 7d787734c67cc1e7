/*
 * Sets up a Kerberos realm from the stock MIT tools: configuration files first, then the database,
 * then the KDC. Every tool runs with env_, which points it at this realm's files instead of the
 * machine's. A principal has to be added before sign_in() can use its keytab. Failures are
 * recorded as test failures and do not throw.
 */
#include "harness/kerberos_realm.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/loopback_port.hpp"
#include "harness/wait.hpp"

namespace e2e {

using namespace std::chrono_literals;

KerberosRealm::KerberosRealm() {
  const auto& dir = folder_.path();
  // Clients and KDC must agree on the address, so both files below are written from this one
  // string.
  const std::string kdc = "127.0.0.1:" + std::to_string(unused_port());
  // No name service anywhere: host names are taken as written, so service
  // principals can name hosts that no resolver knows (the tests reach them
  // through a proxy). TCP only, the one protocol the KDC is asked to listen on twice.
  std::ofstream(dir / "krb5.conf") << "[libdefaults]\n  default_realm = " << kName
                                   << "\n  dns_lookup_kdc = false\n  dns_lookup_realm = false\n  rdns = false\n"
                                      "  dns_canonicalize_hostname = false\n  udp_preference_limit = 1\n"
                                   << "[realms]\n  " << kName << " = {\n    kdc = " << kdc << "\n  }\n";
  std::ofstream(dir / "kdc.conf") << "[kdcdefaults]\n  kdc_listen = " << kdc << "\n  kdc_tcp_listen = " << kdc
                                  << "\n[realms]\n  " << kName << " = {\n    database_name = " << (dir / "principal").string()
                                  << "\n    key_stash_file = " << (dir / "stash").string()
                                  << "\n    acl_file = " << (dir / "kadm5.acl").string() << "\n  }\n"
                                  << "[logging]\n  kdc = FILE:" << (dir / "kdc.log").string() << "\n";
  // Must be set before the first run(), which passes it on to the tool.
  env_ = {{"KRB5_CONFIG", (dir / "krb5.conf").string()}, {"KRB5_KDC_PROFILE", (dir / "kdc.conf").string()}};
  // The -s option also stashes the master key in a file, from which the KDC can start without
  // asking for the password.
  run({KDB5_UTIL_PATH, "create", "-s", "-r", kName, "-P", "master key of the test realm"});
  kdc_ = std::make_unique<Process>(std::vector<std::string>{KRB5KDC_PATH, "-n", "-r", kName}, env_);
  const int port = std::stoi(kdc.substr(kdc.rfind(':') + 1));
  EXPECT_TRUE(eventually([&] { return accepts_connections(port); }, 30s)) << kdc_->stderr_text();
}

KerberosRealm::~KerberosRealm() = default;

std::string KerberosRealm::run(std::vector<std::string> argv) {
  Process tool(argv, env_);
  const auto status = tool.wait(60s);
  EXPECT_EQ(status, 0) << argv[0] << ": " << tool.stdout_text() << tool.stderr_text();
  return tool.stdout_text();
}

void KerberosRealm::add_principal(const std::string& name, const std::filesystem::path& keytab) {
  run({KADMIN_LOCAL_PATH, "-r", kName, "-q", "addprinc -randkey " + name});
  // ktadd gives the principal a new random key as it writes the entry, so adding the same
  // principal again outdates keytabs written earlier.
  run({KADMIN_LOCAL_PATH, "-r", kName, "-q", "ktadd -k " + keytab.string() + " " + name});
}

void KerberosRealm::sign_in(const std::string& user, const std::filesystem::path& keytab,
                            const std::filesystem::path& cache) {
  // A copy, so the cache applies to this kinit alone. env() does not name it: a program that is to
  // use the ticket needs the same KRB5CCNAME set.
  auto env = env_;
  env["KRB5CCNAME"] = "FILE:" + cache.string();
  // With -k and -t the key comes from the keytab, so kinit asks for no password.
  Process kinit({KINIT_PATH, "-k", "-t", keytab.string(), user}, env);
  EXPECT_EQ(kinit.wait(60s), 0) << kinit.stderr_text();
}

}  // namespace e2e
