// Bad configuration sources stop the build with the file and the problem named.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The status is the raw value from pclose, not a plain exit code: on POSIX an exit code of 1 comes
// back as 256. The tests therefore compare it with zero and with nothing else.
struct GeneratorRun {
  int status;
  std::string output;
};

GeneratorRun generate(const std::string& config_text, const std::string& extra = "") {
  // The process id keeps test programs that run side by side apart. Calls within one process share
  // the directory, so they have to follow one another.
  const auto dir = std::filesystem::temp_directory_path() / ("gen-config-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto config = dir / "sash.conf.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the generator opens the file.
  std::ofstream(config) << config_text;
  // popen captures standard output alone; the 2>&1 at the end brings standard error into the same
  // pipe, so a message is found whichever stream it was printed to.
  const std::string command = std::string(SASH_GEN) + " config --config " + config.string() + " --out " +
                              (dir / "out.cpp").string() + extra + " 2>&1";
  GeneratorRun run{0, ""};
  FILE* pipe = popen(command.c_str(), "r");
  // A line longer than 511 characters arrives in several pieces. Appending them restores it, so a
  // long message can still be found whole.
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) run.output += buf;
  // pclose waits for the generator to finish, so the directory is removed only once nothing reads
  // from it or writes to it.
  run.status = pclose(pipe);
  std::filesystem::remove_all(dir);
  return run;
}

// Also the base for the --url case below, where the file itself is valid and only the address from
// the command line is wrong.
const std::string kGood = R"({"productName": "p", "version": "1.2.3", "identifier": "com.example.p",
  "app": {"windows": [{"label": "main", "url": "http://example.com/app"}]}})";

TEST(ConfigGenerator, AcceptsAGoodSource) {
  const GeneratorRun run = generate(kGood);
  EXPECT_EQ(run.status, 0) << run.output;
}

// These sources have no windows list at all, so the test also shows that the list may be left out.
TEST(ConfigGenerator, AcceptsEachBridgeTransport) {
  for (const char* transport : {"endpoint", "scriptMessageReply"}) {
    // The raw string stops just after the opening quote of the value, and the plain literal closes
    // the value and both objects, giving "bridgeTransport": "endpoint"}} for the first round.
    const GeneratorRun run = generate(R"({"productName": "p", "version": "1.2.3", "identifier": "com.example.p",
      "app": {"bridgeTransport": ")" + std::string(transport) + "\"}}");
    EXPECT_EQ(run.status, 0) << transport << ": " << run.output;
  }
}

// An origin may end in a bare slash, name a port, spell its host with capitals or write out the
// default port. The refused cases further down show the limit: a path, a query, a fragment, a user
// name, a wildcard or a missing scheme.
TEST(ConfigGenerator, AcceptsCommandOrigins) {
  const GeneratorRun run = generate(R"({"productName": "p", "version": "1.2.3", "identifier": "com.example.p",
    "app": {"security": {"commandOrigins": ["https://example.com", "http://127.0.0.1:8080/", "https://Partner.example:443"]}}})");
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(ConfigGenerator, AcceptsSingleSignOnHostsFromTheSourceOrTheBuild) {
  const std::string source = R"({"productName": "p", "version": "1.2.3", "identifier": "com.example.p",
    "app": {"network": {"singleSignOnHosts": ["intranet.example.com", "wiki.corp.example"]}}})";
  for (const std::string& extra : {std::string(), std::string(" --single-sign-on-hosts 'Wiki.example.com,mail.example.org'")}) {
    const GeneratorRun run = generate(source, extra);
    EXPECT_EQ(run.status, 0) << extra << ": " << run.output;
  }
}

TEST(ConfigGenerator, RefusesBadSourcesNamingFileAndProblem) {
  struct Case {
    std::string text, extra, message;
  } cases[] = {
      {"{ not json", "", "sash.conf.json: not valid JSON"},
      {R"({"productName": "p", "version": "1.2", "identifier": "x"})", "",
       "sash.conf.json: version: \"1.2\" is not a semantic version"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"windows": [{"widht": 3}]}})", "",
       "sash.conf.json: app.windows[0]: unknown key \"widht\""},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"windows": [{"width": "wide"}]}})", "",
       "sash.conf.json: app.windows[0].width: expected a number"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"windows": [{}, {}]}})", "",
       "label \"main\" is used twice"},
      {kGood, " --url 'http://exa mple.com/'", "sash.conf.json: app.windows[0].url: \"http://exa mple.com/\" is not a valid URL"},
      {R"({"productName": "p", "identifier": "x"})", "", "sash.conf.json: version: expected a string"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"bridgeTransprt": "scriptMessageReply"}})",
       "", "sash.conf.json: app: unknown key \"bridgeTransprt\""},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"bridgeTransport": "scriptMessage"}})",
       "", "sash.conf.json: app.bridgeTransport: \"scriptMessage\" is not a transport: use \"endpoint\" or "
           "\"scriptMessageReply\""},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"bridgeTransport": true}})", "",
       "sash.conf.json: app.bridgeTransport: expected a string"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": ["https://example.com/app"]}}})", "",
       "sash.conf.json: app.security.commandOrigins: \"https://example.com/app\" is not an http or https origin"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": ["*.example.com"]}}})", "",
       "sash.conf.json: app.security.commandOrigins: \"*.example.com\" is not an http or https origin"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": ["ftp://example.com"]}}})", "",
       "sash.conf.json: app.security.commandOrigins: \"ftp://example.com\" is not an http or https origin"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": ["https://user@example.com"]}}})", "",
       "sash.conf.json: app.security.commandOrigins: \"https://user@example.com\" is not an http or https origin"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": ["https://example.com/?q"]}}})", "",
       "sash.conf.json: app.security.commandOrigins: \"https://example.com/?q\" is not an http or https origin"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": ["https://example.com#f"]}}})", "",
       "sash.conf.json: app.security.commandOrigins: \"https://example.com#f\" is not an http or https origin"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": ["example.com"]}}})", "",
       "sash.conf.json: app.security.commandOrigins: \"example.com\" is not an http or https origin"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": "https://example.com"}}})",
       "", "sash.conf.json: app.security.commandOrigins: expected a list of origins"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"security": {"commandOrigins": [7]}}})", "",
       "sash.conf.json: app.security.commandOrigins: expected a string"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"network": {"singleSignOnHosts": ["*.example.com"]}}})", "",
       "sash.conf.json: app.network.singleSignOnHosts: \"*.example.com\" is not a host name"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"network": {"singleSignOnHosts": ["https://example.com"]}}})", "",
       "sash.conf.json: app.network.singleSignOnHosts: \"https://example.com\" is not a host name"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"network": {"singleSignOnHosts": [".example.com"]}}})", "",
       "sash.conf.json: app.network.singleSignOnHosts: \".example.com\" is a domain suffix: list each host"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"network": {"singleSignOnHosts": "example.com"}}})", "",
       "sash.conf.json: app.network.singleSignOnHosts: expected a list of hosts"},
      {R"({"productName": "p", "version": "1.0.0", "identifier": "x", "app": {"network": {"singleSignOn": []}}})", "",
       "sash.conf.json: app.network: unknown key \"singleSignOn\""},
      {kGood, " --single-sign-on-hosts 'intranet.example.com,,wiki.example.com'",
       "sash.conf.json: app.network.singleSignOnHosts (given by the build): \"\" is not a host name"},
      {kGood, " --single-sign-on-hosts 'intranet.example.com:8443'",
       "sash.conf.json: app.network.singleSignOnHosts (given by the build): \"intranet.example.com:8443\" is not a host name"},
  };
  for (const auto& c : cases) {
    const GeneratorRun run = generate(c.text, c.extra);
    EXPECT_NE(run.status, 0) << c.text;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << "got: " << run.output;
  }
}

}  // namespace
