// The Debian package as a user's machine gets it: what its control file
// promises, what lintian says of it, and the program unpacked from it (no
// build tree, no install step) opening the hosted application.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/process.hpp"
#include "harness/shell_command.hpp"
#include "harness/wait.hpp"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Standard output and error of a command, and its exit status.
std::pair<int, std::string> run(const std::string& command) {
  std::string output;
  const int status = run_shell(command, output);
  return {status, output};
}

std::string control_field(const std::string& field) {
  auto [status, output] = run(std::string(DPKG_DEB) + " --field " + quoted(DEB_FILE) + " " + field);
  EXPECT_EQ(status, 0) << output;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// The package's files in a scratch root, as dpkg would lay them out.
class Unpacked {
 public:
  Unpacked() {
    auto [status, output] = run(std::string(DPKG_DEB) + " -x " + quoted(DEB_FILE) + " " + quoted(root_.path()));
    ok_ = status == 0;
    log_ = output;
  }
  bool ok() const { return ok_; }
  const std::string& log() const { return log_; }
  fs::path operator/(const std::string& path) const { return root_.path() / path; }
  fs::path root() const { return root_.path(); }

  std::map<std::string, std::string> desktop_entry() const {
    std::ifstream in(*this / ("usr/share/applications/" + std::string(IDENTIFIER) + ".desktop"));
    std::map<std::string, std::string> keys;
    std::string line, group;
    while (std::getline(in, line)) {
      if (line.starts_with("[")) group = line;
      else if (const auto eq = line.find('='); group == "[Desktop Entry]" && eq != std::string::npos)
        keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
  }

 private:
  TempDir root_;
  bool ok_ = false;
  std::string log_;
};

TEST(DebPackage, ControlFileNamesTheVersionAndTheLibrariesTheProgramLoads) {
  ASSERT_TRUE(fs::exists(DEB_FILE)) << DEB_FILE << " was not built";
  EXPECT_EQ(control_field("Package"), PACKAGE_NAME);
  EXPECT_EQ(control_field("Version"), PACKAGE_VERSION);
  // Computed from the binaries: the web engine and the toolkit, with versions.
  const std::string depends = control_field("Depends");
  EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libwebkit2gtk-4\.1-0 \(>= [^)]+\))"))) << depends;
  EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libgtk-3-0 \(>= [^)]+\))"))) << depends;
  EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libc6 \(>= [^)]+\))"))) << depends;
  const std::string recommends = control_field("Recommends");
  EXPECT_TRUE(std::regex_search(recommends, std::regex(R"((^|, )libproxy1-plugin-webkit(,|$))"))) << recommends;

  // Installed-Size is in KiB and counts what the package unpacks: at least the
  // bytes of its files, and not more than one extra KiB per file and folder.
  Unpacked unpacked;
  ASSERT_TRUE(unpacked.ok()) << unpacked.log();
  std::uintmax_t bytes = 0, entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(unpacked.root())) {
    ++entries;
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  const std::uintmax_t installed_kib = std::stoull(control_field("Installed-Size"));
  EXPECT_GE(installed_kib * 1024, bytes);
  EXPECT_LE(installed_kib, bytes / 1024 + entries + 1);
}

TEST(DebPackage, LintianReportsNoErrorOrWarning) {
  ASSERT_TRUE(fs::exists(DEB_FILE)) << DEB_FILE << " was not built";
  auto [status, output] = run(std::string(LINTIAN) + " --fail-on error,warning " + quoted(DEB_FILE));
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(std::regex_search(output, std::regex("(^|\n)[EW]: "))) << output;
}

TEST(DebPackage, DesktopFilesValidateAndNameTheProgramAndIconsThePackageHolds) {
  Unpacked unpacked;
  ASSERT_TRUE(unpacked.ok()) << unpacked.log();
  const fs::path entry_file = unpacked / ("usr/share/applications/" + std::string(IDENTIFIER) + ".desktop");
  ASSERT_TRUE(fs::exists(entry_file)) << "no desktop entry named after the identifier";
  auto [status, output] = run(std::string(DESKTOP_FILE_VALIDATE) + " " + quoted(entry_file.string()));
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, "") << "no hints or warnings either";

  auto keys = unpacked.desktop_entry();
  EXPECT_TRUE(fs::exists(unpacked / ("usr/bin/" + keys["Exec"]))) << "Exec=" << keys["Exec"];
  // The single-window hint under the name Debian 12's desktop-file-validate
  // accepts (it rejects the newer SingleMainWindow); GNOME Shell reads both.
  EXPECT_EQ(keys["X-GNOME-SingleWindow"], "true");
  ASSERT_FALSE(keys["Icon"].empty());
  // Every picture of the icon file, in its size's folder of the hicolor theme.
  auto [identified, sizes] = run(std::string(IDENTIFY) + " -format '%w\\n' " + quoted(ICON_FILE));
  ASSERT_EQ(identified, 0) << sizes;
  std::istringstream lines(sizes);
  int count = 0;
  for (std::string size; std::getline(lines, size);) {
    const fs::path icon = unpacked / ("usr/share/icons/hicolor/" + size + "x" + size + "/apps/" + keys["Icon"] + ".png");
    EXPECT_TRUE(fs::is_regular_file(icon)) << icon;
    ++count;
  }
  EXPECT_GE(count, 2);
  // Software centres read the metainfo only when it validates with the desktop entry it launches.
  EXPECT_TRUE(fs::is_regular_file(unpacked / ("usr/share/metainfo/" + std::string(IDENTIFIER) + ".metainfo.xml")));
  auto [tree_status, tree] = run(std::string(APPSTREAMCLI) + " validate-tree --no-net " + quoted(unpacked.root().string()));
  EXPECT_EQ(tree_status, 0) << tree;
  EXPECT_TRUE(fs::is_regular_file(unpacked / ("usr/share/man/man1/" + keys["Exec"] + ".1.gz")));
  EXPECT_TRUE(fs::is_regular_file(unpacked / ("usr/share/doc/" + std::string(PACKAGE_NAME) + "/copyright")));
  EXPECT_TRUE(fs::is_regular_file(unpacked / ("usr/share/doc/" + std::string(PACKAGE_NAME) + "/changelog.Debian.gz")));
  // The engine's module sits in the application's own folder under Sash's:
  // whatever the package holds there is in the folder its identifier names,
  // so the package of another Sash application never holds the same file.
  const fs::path own = unpacked / ("usr/lib/sash/" + std::string(IDENTIFIER));
  EXPECT_TRUE(fs::is_regular_file(own / "web-extensions/libsash-web-extension.so"));
  for (const auto& entry : fs::recursive_directory_iterator(unpacked / "usr/lib/sash"))
    if (!entry.is_directory()) EXPECT_TRUE(entry.path().string().starts_with(own.string() + "/")) << entry.path();
}

// The shell's texts and the desktop entry in the user's language: the
// framework's catalogue of each language, and the entry's translated keys.
TEST(DebPackage, CarriesTheCataloguesAndTheTranslatedDesktopEntry) {
  Unpacked unpacked;
  ASSERT_TRUE(unpacked.ok()) << unpacked.log();
  for (const char* language : {"de", "fr", "es", "it", "pt_BR", "nl", "pl", "ja"})
    EXPECT_TRUE(fs::is_regular_file(unpacked / ("usr/share/locale/" + std::string(language) + "/LC_MESSAGES/sash.mo")))
        << language;
  auto keys = unpacked.desktop_entry();
  EXPECT_EQ(keys["GenericName[de]"], "Geschäftsanwendung");
  EXPECT_EQ(keys["Name[ja]"], "Vornaset");
  EXPECT_FALSE(keys["Comment[pt_BR]"].empty());
  EXPECT_FALSE(keys["Keywords[pl]"].empty());
}

// The hosted address compiled into the packaged program, from its build's cache.
std::string packaged_hosted_url() {
  std::ifstream in(BUILD_CACHE);
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("VORNASET_HOSTED_URL:")) return line.substr(line.find('=') + 1);
  return "";
}

// The greeting page the stand-in serves at the hosted address's path.
const char* kHostedPage = R"(<!doctype html><title>Hosted</title><script>
  window.__SASH__.core.invoke('greet', { name: 'Ada' })
    .then((r) => report('greeting', r), (e) => report('greeting', 'error: ' + e));
</script>)";

TEST(DebPackage, UnpackedProgramOpensTheHostedApplicationAndGreets) {
  const std::string url = packaged_hosted_url();
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(url, parts, std::regex(R"(http://[^/]+(/.*)?)")))
      << "the stand-in answers plain-http addresses only; the package was built for \"" << url << "\"";
  Unpacked unpacked;
  ASSERT_TRUE(unpacked.ok()) << unpacked.log();

  // The compiled-in address reaches the loopback stand-in through the proxy setting.
  PageServer server;
  server.page(parts[1].length() ? parts[1].str() : "/", std::string(PageServer::report_script()) + kHostedPage);
  TempDir data;
  Display display(/*with_window_manager=*/true);
  Process program({(unpacked / "usr/bin/vornaset").string()},
                  {{"DISPLAY", display.name()},
                   {"WAYLAND_DISPLAY", ""},
                   {"DBUS_SESSION_BUS_ADDRESS", ""},
                   {"XDG_DATA_HOME", data.path().string()},
                   {"XDG_CACHE_HOME", (data.path() / "cache").string()},
                   {"GDK_BACKEND", "x11"},
                   {"LIBGL_ALWAYS_SOFTWARE", "1"},
                   {"http_proxy", server.origin()},
                   {"https_proxy", ""},
                   {"no_proxy", ""}});
  const auto greeting = server.next_report("greeting", 120s);
  ASSERT_TRUE(greeting) << program.stderr_text();
  EXPECT_EQ(*greeting, "Hello, Ada! You've been greeted from C++!");

  // The desktop entry's StartupWMClass is the class the window really has,
  // which is how docks tie the running window to the entry.
  ASSERT_TRUE(eventually([&] { return find_window(display, WINDOW_TITLE).has_value(); }, 30s));
  const std::string wm_class = display.tool(std::string(XPROP) + " -name " + quoted(WINDOW_TITLE) + " WM_CLASS");
  std::smatch classes;
  ASSERT_TRUE(std::regex_search(wm_class, classes, std::regex(R"re(= "([^"]*)", "([^"]*)")re"))) << wm_class;
  EXPECT_EQ(unpacked.desktop_entry()["StartupWMClass"], classes[2].str()) << wm_class;

  display.tool("wmctrl -c " + quoted(WINDOW_TITLE));
  EXPECT_EQ(program.wait(60s), 0) << program.stderr_text();
}

}  // namespace
}  // namespace e2e
