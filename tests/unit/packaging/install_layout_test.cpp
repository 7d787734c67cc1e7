// What `cmake --install` puts on a Linux system: the program, its desktop
// entry, its icons in the hicolor theme and its AppStream metainfo, each where
// desktops and software centres look for them, and accepted by their validators.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "image_bytes.hpp"

namespace sash::testing {
namespace {

namespace fs = std::filesystem;

// Stem of the desktop entry, the metainfo file and every icon file. The entry's Icon key has to
// repeat it, since desktops look the icon up in the theme by that name.
const std::string kId = "com.vornaset.app";

struct CommandResult {
  // Stays -1 when the pipe could not be opened, so a comparison with 0 fails in that case too.
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs the command through the shell with standard error joined to standard output. The pipe is
// read to its end before pclose waits, so a command with much output cannot block on a full pipe.
CommandResult run(const std::string& command) {
  CommandResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not an exit code: an exit with 3 becomes 3 here, and a death by
  // signal becomes -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Keeps the shell from splitting or expanding a path. The path itself must not contain a single
// quote, which would end the quoting.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Installs once for the whole suite into a scratch directory that the tests then only read. The
// outcome is kept in static members, and SetUp checks them before each test, so a failed install
// shows up with its log instead of as a row of missing files.
class InstallLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir_template[] = "/tmp/sash-install-XXXXXX";
    // mkdtemp writes the final name into the array, so it cannot be a string literal. On failure
    // prefix_ stays empty, which SetUp reports and TearDownTestSuite takes as nothing to remove.
    if (!mkdtemp(dir_template)) return;
    prefix_ = dir_template;
    std::string components = "desktop";
    if (PROGRAM_INSTALLED) components += " runtime";
    for (std::string_view component : {"desktop", "runtime"}) {
      // The list is searched as text: "desktop runtime" contains both names, plain "desktop" only
      // the first, so the program's component is left out when it was not built.
      if (components.find(component) == std::string::npos) continue;
      const CommandResult r = run(std::string("'") + CMAKE_COMMAND_PATH + "' --install '" + BINARY_ROOT + "' --prefix " +
                        quoted(prefix_) + " --component " + std::string(component));
      // A failure does not end the loop, and the log gathers the output of each component that was
      // run.
      install_log_ += r.output;
      if (r.status != 0) install_failed_ = true;
    }
  }
  static void TearDownTestSuite() {
    if (!prefix_.empty()) fs::remove_all(prefix_);
  }
  void SetUp() override {
    ASSERT_TRUE(PACKAGING_CONFIGURED) << "native/packaging is not part of this build: "
                                  "native/CMakeLists.txt must add_subdirectory(packaging)";
    ASSERT_FALSE(prefix_.empty()) << "no scratch prefix";
    ASSERT_FALSE(install_failed_) << install_log_;
  }

  static fs::path desktop_file() { return prefix_ / "share" / "applications" / (kId + ".desktop"); }
  static fs::path metainfo_file() { return prefix_ / "share" / "metainfo" / (kId + ".metainfo.xml"); }

  // Static because GoogleTest makes a new fixture object for each test, while the installed tree
  // is shared by them all.
  static inline fs::path prefix_;
  static inline std::string install_log_;
  static inline bool install_failed_ = false;
};

TEST_F(InstallLayout, ProgramGoesToBin) {
  if (!PROGRAM_INSTALLED) GTEST_SKIP() << "the vornaset program is not part of this build (SASH_BUILD_HOST=OFF)";
  const fs::path program = prefix_ / "bin" / "vornaset";
  struct stat st {};
  ASSERT_EQ(stat(program.c_str(), &st), 0) << program << " was not installed";
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_TRUE(st.st_mode & S_IXUSR) << program << " is not executable";
}

TEST_F(InstallLayout, DesktopEntryNamesTheProgramItsIconAndCategories) {
  std::ifstream in(desktop_file());
  ASSERT_TRUE(in) << desktop_file() << " was not installed";
  std::map<std::string, std::string> keys;
  std::string line, group;
  // Only lines of the [Desktop Entry] group are kept. The split is at the first "=", so a value
  // may contain further ones, and a repeated key keeps its last value.
  while (std::getline(in, line)) {
    if (line.starts_with("[")) group = line;
    else if (const auto eq = line.find('='); group == "[Desktop Entry]" && eq != std::string::npos)
      keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  // operator[] gives an empty text for a key the file lacks, so a missing key fails its comparison
  // like a wrong one.
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(keys["Name"], "Vornaset");
  EXPECT_EQ(keys["Exec"], "vornaset");
  EXPECT_EQ(keys["Icon"], kId);
  EXPECT_EQ(keys["Terminal"], "false");
  EXPECT_EQ(keys["Categories"], "Network;");
  // GTK gives the window the class "Vornaset" (the program's name, first letter
  // upper-cased), which ties the running window to this entry.
  EXPECT_EQ(keys["StartupWMClass"], "Vornaset");
  EXPECT_EQ(keys["X-GNOME-SingleWindow"], "true");
}

TEST_F(InstallLayout, IconsFillTheHicolorSizeDirectories) {
  // Every picture of icons/icon.ico.
  const std::pair<const char*, std::uint32_t> dirs[] = {{"16x16", 16},   {"24x24", 24},   {"32x32", 32},
                                                        {"48x48", 48},   {"64x64", 64},   {"96x96", 96},
                                                        {"128x128", 128}, {"192x192", 192}, {"256x256", 256}};
  for (const auto& [dir, pixels] : dirs) {
    const fs::path icon = prefix_ / "share" / "icons" / "hicolor" / dir / "apps" / (kId + ".png");
    const PngSummary png = summarise_png(file_bytes(icon));
    EXPECT_EQ(png.problem, "") << icon;
    EXPECT_EQ(png.width, pixels) << icon;
    EXPECT_EQ(png.height, pixels) << icon;
  }
}

TEST_F(InstallLayout, DesktopEntryPassesDesktopFileValidate) {
  const CommandResult r = run(std::string(DESKTOP_FILE_VALIDATE) + " " + quoted(desktop_file()));
  EXPECT_EQ(r.status, 0) << r.output;
  // run joins both streams, so a hint on either one fails this even when the exit status is 0.
  EXPECT_EQ(r.output, "") << "no hints or warnings either";
}

TEST_F(InstallLayout, MetainfoPassesAppstreamValidationWithTheInstalledTree) {
  ASSERT_TRUE(fs::exists(metainfo_file())) << metainfo_file() << " was not installed";
  // --no-net keeps the verdict independent of the network: addresses in the metainfo are not
  // fetched.
  const CommandResult file = run(std::string(APPSTREAMCLI) + " validate --no-net " + quoted(metainfo_file()));
  EXPECT_EQ(file.status, 0) << file.output;
  // The tree check also finds the desktop entry that the metainfo launches.
  const CommandResult tree = run(std::string(APPSTREAMCLI) + " validate-tree --no-net " + quoted(prefix_));
  EXPECT_EQ(tree.status, 0) << tree.output;
  // Looked for by its tag, so this check does not depend on the exit status reflecting it.
  EXPECT_EQ(tree.output.find("desktop-file-not-found"), std::string::npos) << tree.output;
}

}  // namespace
}  // namespace sash::testing
