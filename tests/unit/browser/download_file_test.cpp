// Where downloads go and under which name: never over a file already there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "sash/browser/download_file.hpp"

#include "scratch_folder.hpp"

namespace sash {
namespace {

namespace fs = std::filesystem;

// Number 0 leaves the name alone. A leading dot does not start a type, nor does a dot with nothing
// after it or with a space in what follows, so there the number goes at the end.
TEST(NumberedName, PutsTheNumberBeforeTheType) {
  struct Case {
    const char* name;
    unsigned n;
    const char* expected;
  } cases[] = {
      {"report.pdf", 0, "report.pdf"},
      {"report.pdf", 1, "report (1).pdf"},
      {"report.pdf", 12, "report (12).pdf"},
      {"README", 1, "README (1)"},
      {"archive.tar.gz", 1, "archive (1).tar.gz"},
      {"archive.tar.zst", 2, "archive (2).tar.zst"},
      {".tar.gz", 1, ".tar (1).gz"},  // nothing before the compound suffix: only the last part is a type
      {"photo.backup.jpeg", 1, "photo.backup (1).jpeg"},
      {".bashrc", 1, ".bashrc (1)"},
      {"notes.", 1, "notes. (1)"},
      {"v2.final draft", 1, "v2.final draft (1)"},
      {"données.csv", 3, "données (3).csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.n), c.expected) << c.name << " " << c.n;
}

// What follows the last slash or backslash is kept, then outer spaces and leading dots go, and
// control characters become underscores: "../../.bashrc" gives ".bashrc", then "bashrc". If
// nothing is left, the name is "download".
TEST(SafeDownloadName, KeepsOnlyAPlainVisibleName) {
  struct Case {
    // std::string and not a C string, because one suggested name has a zero byte in the middle.
    std::string suggested, expected;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"C:\\Users\\x\\evil.exe", "evil.exe"},
      {"..", "download"},
      {"", "download"},
      {"   ", "download"},
      {"line\nbreak\t.txt", "line_break_.txt"},
      {std::string("nul\0byte.txt", 12), "nul_byte.txt"},
      {"  spaced name.txt  ", "spaced name.txt"},
      {"...hidden", "hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_download_name(c.suggested), c.expected) << c.suggested;
}

// The stem is 150 * 2 = 300 bytes, so with ".pdf" the name is 304 bytes and has to be cut to fit
// 200. The cut must come out of the stem, not the type.
TEST(SafeDownloadName, ALongNameKeepsItsTypeAndWholeCharacters) {
  std::string stem;
  for (int i = 0; i < 150; ++i) stem += "é";  // two bytes each
  const std::string name = safe_download_name(stem + ".pdf");
  EXPECT_LE(name.size(), 200u);
  EXPECT_TRUE(name.ends_with(".pdf"));
  // Whole characters of two bytes plus the four of ".pdf" give an even size; half a character left
  // over would make it odd.
  EXPECT_EQ(name.size() % 2, 0u) << "a character was cut in half";  // 2-byte characters plus ".pdf"
}

// A missing setting, an empty one and the home folder itself all lead to Downloads. The form with
// a trailing slash is tested apart because std::filesystem::path does not compare it equal to the
// one without.
TEST(DownloadFolder, TheDesktopsFolderOrDownloadsInTheHome) {
  const fs::path home = "/home/ada";
  EXPECT_EQ(download_folder(fs::path("/home/ada/Téléchargements"), home), "/home/ada/Téléchargements");
  EXPECT_EQ(download_folder(std::nullopt, home), "/home/ada/Downloads");
  EXPECT_EQ(download_folder(fs::path(""), home), "/home/ada/Downloads");
  EXPECT_EQ(download_folder(fs::path("/home/ada"), home), "/home/ada/Downloads");
  EXPECT_EQ(download_folder(fs::path("/home/ada/"), home), "/home/ada/Downloads");
}

TEST(CreateFreeFile, NeverOpensAFileThatIsThere) {
  TempFolder folder;
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // next call looks at the folder.
  std::ofstream(folder.path / "report.pdf") << "first";
  std::ofstream(folder.path / "report (1).pdf") << "second";

  auto made = create_free_file(folder.path, "report.pdf");
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->filename(), "report (2).pdf");
  // The file exists, empty, as soon as the call returns. That claims the name: the next call below
  // gets number 3 although nothing has been written to number 2.
  EXPECT_EQ(fs::file_size(*made), 0u);
  EXPECT_EQ(read(folder.path / "report.pdf"), "first");
  EXPECT_EQ(read(folder.path / "report (1).pdf"), "second");

  auto next = create_free_file(folder.path, "report.pdf");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->filename(), "report (3).pdf");
}

TEST(CreateFreeFile, ADanglingLinkOrAFolderUnderTheNameIsPassedOver) {
  TempFolder folder;
  // fs::exists follows links and reports a dangling one as absent, so a check by that alone would
  // take this name, and opening it for writing would create the link's target.
  fs::create_symlink(folder.path / "elsewhere", folder.path / "data.bin");
  fs::create_directory(folder.path / "data (1).bin");
  auto made = create_free_file(folder.path, "data.bin");
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->filename(), "data (2).bin");
  EXPECT_FALSE(fs::exists(folder.path / "elsewhere")) << "the link was followed";
}

TEST(CreateFreeFile, MakesAMissingFolderAndReportsOneItCannotWrite) {
  TempFolder folder;
  // Neither a nor b exists yet, so both levels have to be made before the file.
  auto made = create_free_file(folder.path / "a" / "b", "x.txt");
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, folder.path / "a" / "b" / "x.txt");

  // A file where the folder should be: the error says why.
  std::ofstream(folder.path / "plain") << "x";
  auto refused = create_free_file(folder.path / "plain" / "sub", "x.txt");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("Not a directory"), std::string::npos) << refused.error();
  EXPECT_EQ(read(folder.path / "plain"), "x");
}

}  // namespace
}  // namespace sash
