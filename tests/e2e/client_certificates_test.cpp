// A server that lets in only those with a certificate from the company's
// authority: the program asks which of the user's certificates to give it,
// from a smartcard (a SoftHSM token registered for p11-kit in the test's own
// configuration) or a PKCS#12 file in the user's certificate folder, asks the
// token's PIN or the file's password, and the server sees who it was given.
// The dialogs are answered through the accessibility tree, as a screen
// reader's user would.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/tls_listener.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::client_certificates_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPin = "2718";
constexpr const char* kPassword = "file-secret";

void run(std::vector<std::string> argv, const std::map<std::string, std::string>& env = {}) {
  Process tool(argv, env);
  const auto status = tool.wait(60s);
  if (!status || *status != 0)
    throw std::runtime_error(argv[0] + " " + argv[1] + " failed: " + tool.stdout_text() + tool.stderr_text());
}

// A port nothing listens on now, for a server that takes no port 0.
int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no free port");
  close(s);
  return ntohs(address.sin_port);
}

int lines_with(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The company's authority, a server that requires a certificate from it, and
// the user: Ada's key on a smartcard, Bea's in a PKCS#12 file with a password,
// and Cy's from another authority in a PEM file.
class Company {
 public:
  Company() {
    const auto& d = folder_.path();
    for (const auto& [ca, subject] : {std::pair{"ca", "/O=Example/CN=Example Staff CA"},
                                      std::pair{"other-ca", "/O=Elsewhere/CN=Elsewhere CA"}})
      run({OPENSSL_PATH, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-days", "2", "-subj", subject, "-keyout", (d / (std::string(ca) + ".key")).string(), "-out",
           (d / (std::string(ca) + ".pem")).string()});
    server_pem_ = make_self_signed_certificate(folder_);
    issue("ada", "/O=Example/CN=Ada Lovelace", "ca");
    issue("bea", "/O=Example/CN=Bea Fil", "ca");
    issue("cy", "/O=Elsewhere/CN=Cy Elsewhere", "other-ca");

    // The token, and p11-kit told of it in the user's own configuration.
    std::filesystem::create_directories(d / "tokens");
    std::ofstream(d / "softhsm2.conf") << "directories.tokendir = " << (d / "tokens").string()
                                        << "\nobjectstore.backend = file\nlog.level = ERROR\n";
    const std::map<std::string, std::string> softhsm{{"SOFTHSM2_CONF", (d / "softhsm2.conf").string()}};
    run({SOFTHSM2_UTIL, "--init-token", "--free", "--label", "Ada's card", "--pin", kPin, "--so-pin", "31415"}, softhsm);
    run({OPENSSL_PATH, "pkcs8", "-topk8", "-nocrypt", "-in", (d / "ada.key").string(), "-out", (d / "ada.p8").string()});
    run({OPENSSL_PATH, "x509", "-in", (d / "ada.pem").string(), "-outform", "der", "-out", (d / "ada.der").string()});
    for (const auto& [file, type] : {std::pair{"ada.p8", "privkey"}, std::pair{"ada.der", "cert"}})
      run({PKCS11_TOOL, "--module", SOFTHSM_MODULE, "--login", "--pin", kPin, "--write-object", (d / file).string(),
           "--type", type, "--id", "01", "--label", "Ada"},
          softhsm);
    // The same name as the system's file for the module, so that this one, the user's, stands in for it.
    const auto modules = d / "home" / ".config" / "pkcs11" / "modules";
    std::filesystem::create_directories(modules);
    std::ofstream(modules / "softhsm2.module") << "module: " << SOFTHSM_MODULE << "\n";

    const auto files = d / "home" / ".config" / "com.vornaset.app" / "client-certificates";
    std::filesystem::create_directories(files);
    run({OPENSSL_PATH, "pkcs12", "-export", "-in", (d / "bea.pem").string(), "-inkey", (d / "bea.key").string(),
         "-passout", std::string("pass:") + kPassword, "-out", (files / "bea.p12").string()});
    std::ofstream(files / "cy.pem") << read_file(d / "cy.pem") << read_file(d / "cy.key");

    // gnutls-serv serves each connection as it comes (a page's connections
    // overlap), makes every one a full handshake that asks for a certificate
    // (no session resumed), and reports the subject of each it accepts
    // ("Subject: O=...,CN=...") and why it refused one. It listens on every
    // address; only loopback connects.
    const int port = free_port();
    server_ = std::make_unique<Process>(std::vector<std::string>{
        GNUTLS_SERV, "--http", "--x509certfile", server_pem_.string(), "--x509keyfile", server_pem_.string(),
        "--x509cafile", (d / "ca.pem").string(), "--require-client-cert", "--verify-client-cert", "--noticket",
        "--nodb", "-p", std::to_string(port)});
    url_ = "https://127.0.0.1:" + std::to_string(port) + "/";
    if (!eventually([&] { return said().find("listening on IPv4") != std::string::npos; }, 30s))
      throw std::runtime_error("gnutls-serv did not start: " + said());
  }

  ShellOptions shell_options(const SessionBus& bus) const {
    const auto& d = folder_.path();
    ShellOptions options{url_, d / "data"};
    options.session_bus = bus.address();
    options.extra_args = {"--trust-server", server_pem_.string()};
    options.env = {{"HOME", (d / "home").string()},
                   {"XDG_CONFIG_HOME", (d / "home" / ".config").string()},
                   {"SOFTHSM2_CONF", (d / "softhsm2.conf").string()}};
    return options;
  }

  // Whether the server accepted `subject`'s certificate `times` times.
  bool saw(const std::string& subject, int times = 1, std::chrono::milliseconds within = 30s) const {
    return eventually([&] { return lines_with(said(), "Subject: " + subject + "\n") >= times; }, within);
  }
  std::string said() const { return server_->stdout_text() + server_->stderr_text(); }

 private:
  void issue(const std::string& name, const std::string& subject, const std::string& ca) {
    const auto& d = folder_.path();
    run({OPENSSL_PATH, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj", subject,
         "-keyout", (d / (name + ".key")).string(), "-out", (d / (name + ".csr")).string()});
    std::ofstream(d / "client.ext") << "extendedKeyUsage=clientAuth\n";
    run({OPENSSL_PATH, "x509", "-req", "-in", (d / (name + ".csr")).string(), "-CA", (d / (ca + ".pem")).string(), "-CAkey",
         (d / (ca + ".key")).string(), "-days", "2", "-extfile", (d / "client.ext").string(), "-out",
         (d / (name + ".pem")).string()});
  }

  TempDir folder_;
  std::filesystem::path server_pem_;
  std::unique_ptr<Process> server_;
  std::string url_;
};

bool shows_text_starting(const AccessibleTree& tree, const std::string& start) {
  for (const auto& name : tree.names("label"))
    if (name.rfind(start, 0) == 0) return true;
  return false;
}

// The program on the company's server, with the test's own desktop and accessibility bus.
struct Running {
  explicit Running(bool window_manager = false)
      : display(window_manager), accessibility(bus), shell(start_shell(&display, company.shell_options(bus))),
        tree(bus, shell->pid()) {}
  Company company;
  Display display;
  SessionBus bus;
  AccessibilityBus accessibility;
  std::unique_ptr<Process> shell;
  const AccessibleTree tree;
};

TEST(ClientCertificates, TheSmartcardsCertificateIsGivenWithItsPinAndAWrongPinIsAskedAgain) {
  Running run(true);
  auto& [company, display, bus, accessibility, shell, tree] = run;

  // Both of the user's certificates, with whom they name, their issuer and validity, and where each is.
  ASSERT_TRUE(eventually([&] { return tree.shows("radio button", "Ada Lovelace"); }, 60s)) << shell->stderr_text();
  EXPECT_TRUE(eventually([&] { return tree.shows("radio button", "bea.p12"); }, 30s))
      << testing::PrintToString(tree.names("radio button")) << shell->stderr_text();
  EXPECT_TRUE(tree.shows("radio button", "Cy Elsewhere"));
  EXPECT_TRUE(shows_text_starting(tree, "127.0.0.1 asks for a certificate to identify you."));
  EXPECT_TRUE(shows_text_starting(tree, "Issued by Example Staff CA, valid from "));
  EXPECT_TRUE(tree.shows("label", "A certificate file protected by a password"));
  bool on_the_card = false;
  for (const auto& name : tree.names("label"))
    on_the_card |= name.find("on the token \u201cAda's card\u201d (CN=Ada Lovelace,O=Example)") != std::string::npos;
  EXPECT_TRUE(on_the_card);

  ASSERT_TRUE(tree.press("Ada Lovelace"));
  ASSERT_TRUE(tree.press("Use Certificate"));
  const std::string asked = "Enter the PIN of the token \u201cAda's card\u201d to identify yourself to 127.0.0.1.";
  ASSERT_TRUE(eventually([&] { return tree.shows("label", asked); }, 60s))
      << shell->stderr_text() << company.said();
  EXPECT_FALSE(tree.shows("label", "The PIN was wrong. Try again."));
  ASSERT_TRUE(tree.type("PIN", "0000"));
  ASSERT_TRUE(tree.press("OK"));

  // The token refused it: the same question again, saying so.
  // SoftHSM reports few tries left once a PIN was wrong (CKF_USER_PIN_COUNT_LOW).
  ASSERT_TRUE(eventually([&] {
    return tree.shows("label", "The PIN was wrong. Try again. Only a few tries are left before the token locks.");
  }, 60s)) << shell->stderr_text() << testing::PrintToString(tree.names("label"));
  EXPECT_TRUE(tree.shows("label", asked));
  ASSERT_TRUE(tree.type("PIN", kPin));
  ASSERT_TRUE(tree.press("OK"));
  ASSERT_TRUE(company.saw("CN=Ada Lovelace,O=Example", 1)) << company.said() << shell->stderr_text();
  EXPECT_EQ(lines_with(shell->stderr_text(), "needs the PIN of Ada's card"), 2);

  // The page again: the server asks again on a new connection, and is given
  // the same certificate, and the token the same PIN, without a question.
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  // F5 as a person would, again if the page had not taken the key yet.
  bool again = false;
  for (int press = 0; press < 6 && !again; ++press) {
    window->activate();
    window->click(600, 400);
    window->keys("F5");
    again = company.saw("CN=Ada Lovelace,O=Example", 2, 5s);
  }
  EXPECT_TRUE(again) << company.said() << shell->stderr_text();
  EXPECT_EQ(lines_with(shell->stderr_text(), "asks for a certificate"), 1) << shell->stderr_text();
  EXPECT_GE(lines_with(shell->stderr_text(), "gave the certificate pkcs11:"), 2) << shell->stderr_text();
  EXPECT_EQ(lines_with(shell->stderr_text(), "needs the PIN of Ada's card"), 2) << shell->stderr_text();
}

TEST(ClientCertificates, CancelShowsTheServersRefusalUntilTheUserTriesAgainThenAFileIsGivenWithItsPassword) {
  Running run;
  auto& [company, display, bus, accessibility, shell, tree] = run;

  ASSERT_TRUE(eventually([&] { return tree.shows("radio button", "bea.p12"); }, 60s)) << shell->stderr_text();
  ASSERT_TRUE(tree.press("Cancel"));
  ASSERT_TRUE(eventually([&] { return tree.shows("label", "The server requires a certificate"); }, 60s))
      << shell->stderr_text() << company.said() << testing::PrintToString(tree.names("label"));
  EXPECT_TRUE(tree.shows("label", "Ask the administrator who runs 127.0.0.1 for a certificate or a smartcard, then "
                                  "try again."));
  // The application's own address, yet not loaded again by itself: the
  // program retries such a page after 2 s, so a few seconds more without a
  // second question show it waits for the user.
  std::this_thread::sleep_for(5s);
  EXPECT_EQ(lines_with(shell->stderr_text(), "asks for a certificate"), 1) << shell->stderr_text();
  EXPECT_EQ(lines_with(company.said(), "Error in handshake: Certificate is required."), 1) << company.said();

  // Trying again asks again; the file's password is asked in its own dialog.
  ASSERT_TRUE(tree.press("Try Again"));
  ASSERT_TRUE(eventually([&] { return tree.shows("radio button", "bea.p12"); }, 60s)) << shell->stderr_text();
  ASSERT_TRUE(tree.press("bea.p12"));
  ASSERT_TRUE(tree.press("Use Certificate"));
  const std::string asked =
      "Enter the password of the certificate file \u201cbea.p12\u201d to identify yourself to 127.0.0.1.";
  ASSERT_TRUE(eventually([&] { return tree.shows("label", asked); }, 60s)) << shell->stderr_text();
  ASSERT_TRUE(tree.type("Password", "not it"));
  ASSERT_TRUE(tree.press("OK"));
  ASSERT_TRUE(eventually([&] { return tree.shows("label", "The password was wrong. Try again."); }, 60s))
      << shell->stderr_text();
  ASSERT_TRUE(tree.type("Password", kPassword));
  ASSERT_TRUE(tree.press("OK"));
  EXPECT_TRUE(company.saw("CN=Bea Fil,O=Example")) << company.said() << shell->stderr_text();
  EXPECT_EQ(company.said().find("Ada Lovelace"), std::string::npos);
}

TEST(ClientCertificates, ACertificateTheServerRefusesIsSaidSoAndTheNextTryAsksAgain) {
  Running run;
  auto& [company, display, bus, accessibility, shell, tree] = run;

  ASSERT_TRUE(eventually([&] { return tree.shows("radio button", "Cy Elsewhere"); }, 60s)) << shell->stderr_text();
  ASSERT_TRUE(tree.press("Cy Elsewhere"));
  ASSERT_TRUE(tree.press("Use Certificate"));
  ASSERT_TRUE(eventually([&] { return tree.shows("label", "The server refused your certificate"); }, 60s))
      << shell->stderr_text() << company.said();
  EXPECT_TRUE(tree.shows("label", "127.0.0.1 did not accept the certificate you chose."));
  EXPECT_NE(company.said().find("Error in handshake: Error in the certificate."), std::string::npos) << company.said();
  // Not given again by itself: trying again asks which one.
  ASSERT_TRUE(tree.press("Try Again"));
  ASSERT_TRUE(eventually([&] { return lines_with(shell->stderr_text(), "asks for a certificate") == 2; }, 60s))
      << shell->stderr_text();
  EXPECT_TRUE(eventually([&] { return tree.shows("radio button", "Cy Elsewhere"); }, 60s));
  EXPECT_EQ(lines_with(shell->stderr_text(), "gave the certificate"), 1) << shell->stderr_text();
}

}  // namespace
}  // namespace e2e::client_certificates_test
