// Where downloads go and under which name: never over a file already there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "sash/browser/download_file.hpp"

#include "scratch_folder.hpp"

namespace sash {
namespace {

namespace fs = std::filesystem;

// Number 0 leaves the name as it is. A leading dot, a trailing dot or an ending with a space in it
// does not mark a type, so the number then goes at the very end. For .tar.gz and .tar.zst the
// number goes before both parts, provided something precedes them.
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

TEST(SafeDownloadName, KeepsOnlyAPlainVisibleName) {
  // These are strings with a length because one name holds a zero byte: its 12 counts that byte as
  // well, where a plain literal would stop after "nul".
  struct Case {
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
  // What follows the last slash or backslash is kept, then leading dots and outer spaces go and
  // control characters become underscores. So "../../.bashrc" becomes "bashrc", and a name of
  // which nothing remains becomes "download".
  for (const auto& c : cases) EXPECT_EQ(safe_download_name(c.suggested), c.expected) << c.suggested;
}

TEST(SafeDownloadName, ALongNameKeepsItsTypeAndWholeCharacters) {
  std::string stem;
  for (int i = 0; i < 150; ++i) stem += "é";  // two bytes each
  // 150 characters of two bytes and the four of ".pdf" make 304 bytes, so the name must be
  // shortened to fit 200. The cut has to fall in the stem, between two characters.
  const std::string name = safe_download_name(stem + ".pdf");
  EXPECT_LE(name.size(), 200u);
  EXPECT_TRUE(name.ends_with(".pdf"));
  EXPECT_EQ(name.size() % 2, 0u) << "a character was cut in half";  // 2-byte characters plus ".pdf"
}

// A folder that is missing, empty or the home itself falls back to Downloads in the home. A
// trailing slash does not make the home count as another folder.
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
  std::ofstream(folder.path / "report.pdf") << "first";
  std::ofstream(folder.path / "report (1).pdf") << "second";

  // The name and its first numbered form are taken, so number 2 is the first free one. The file is
  // created empty, which claims the name.
  auto made = create_free_file(folder.path, "report.pdf");
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->filename(), "report (2).pdf");
  EXPECT_EQ(fs::file_size(*made), 0u);
  EXPECT_EQ(read(folder.path / "report.pdf"), "first");
  EXPECT_EQ(read(folder.path / "report (1).pdf"), "second");

  // The empty file made above counts as taken, so a second download started meanwhile gets number
  // 3.
  auto next = create_free_file(folder.path, "report.pdf");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->filename(), "report (3).pdf");
}

TEST(CreateFreeFile, ADanglingLinkOrAFolderUnderTheNameIsPassedOver) {
  TempFolder folder;
  // The target does not exist, so a check that follows links would take the name for free, and
  // opening it could create "elsewhere" instead.
  fs::create_symlink(folder.path / "elsewhere", folder.path / "data.bin");
  fs::create_directory(folder.path / "data (1).bin");
  auto made = create_free_file(folder.path, "data.bin");
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->filename(), "data (2).bin");
  EXPECT_FALSE(fs::exists(folder.path / "elsewhere")) << "the link was followed";
}

TEST(CreateFreeFile, MakesAMissingFolderAndReportsOneItCannotWrite) {
  TempFolder folder;
  auto made = create_free_file(folder.path / "a" / "b", "x.txt");
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, folder.path / "a" / "b" / "x.txt");

  // A file where the folder should be: the error says why.
  std::ofstream(folder.path / "plain") << "x";
  // The parent in this path is a regular file, so the folder cannot be made. The system's reason
  // must reach the error text, and the file must stay as it was.
  auto refused = create_free_file(folder.path / "plain" / "sub", "x.txt");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("Not a directory"), std::string::npos) << refused.error();
  EXPECT_EQ(read(folder.path / "plain"), "x");
}

// The names in a folder, in order.
std::set<std::string> entries(const fs::path& folder) {
  // A directory iterator gives entries in no fixed order and a set sorts them. Hidden entries and
  // links are listed too, so anything left behind shows up in a comparison.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Follows a download from start to end. prepare_download claims the final name and makes a private
// folder next to it, open to its owner alone. The engine writes there, and finish_download moves
// the result to the claimed name and removes the folder.
TEST(Download, TheEnginesFileTakesTheReservedNameAndNothingIsLeft) {
  TempFolder folder;
  auto place = prepare_download(folder.path, "report.pdf");
  ASSERT_TRUE(place) << place.error();
  EXPECT_EQ(place->reserved, folder.path / "report.pdf");
  EXPECT_EQ(place->private_folder.parent_path(), folder.path);
  EXPECT_EQ(fs::status(place->private_folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // The test plays the engine's part. The stream is a temporary, so the file is written and closed
  // before the next statement.
  std::ofstream(place->engine_file()) << "bytes";
  auto saved = finish_download(*place);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, folder.path / "report.pdf");
  EXPECT_EQ(read(*saved), "bytes");
  EXPECT_EQ(entries(folder.path), std::set<std::string>{"report.pdf"});
}

TEST(Download, WhatTookTheNameMeanwhileIsKeptAndTheDownloadTakesTheNext) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> take;
    std::set<std::string> after;
  };
  const Case cases[] = {
      {"a file with something in it", [](const fs::path& p) { std::ofstream(p) << "theirs"; },
       {"report (1).pdf", "report.pdf"}},
      {"a link", [](const fs::path& p) { fs::create_symlink("elsewhere", p); }, {"report (1).pdf", "report.pdf"}},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, {"report (1).pdf", "report.pdf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    auto place = prepare_download(folder.path, "report.pdf");
    ASSERT_TRUE(place) << place.error();
    std::ofstream(place->engine_file()) << "bytes";
    // Removing the claimed file and putting something else in its place imitates another program
    // acting between prepare and finish. The download must then go to number 1 and leave the
    // newcomer alone.
    fs::remove(place->reserved);
    c.take(place->reserved);
    auto saved = finish_download(*place);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, folder.path / "report (1).pdf");
    EXPECT_EQ(read(*saved), "bytes");
    EXPECT_EQ(entries(folder.path), c.after);
    // The link must still point to the same target, which shows it was neither replaced nor
    // written through.
    if (fs::is_symlink(place->reserved)) EXPECT_EQ(fs::read_symlink(place->reserved), "elsewhere");
    // symlink_status looks at the entry itself, so a link is not mistaken for the file it points
    // to.
    if (fs::is_regular_file(fs::symlink_status(place->reserved))) EXPECT_EQ(read(place->reserved), "theirs");
  }
}

TEST(Download, ALinkWhereTheEnginesFileShouldBeIsNeverMovedOrFollowed) {
  TempFolder folder;
  std::ofstream(folder.path / "precious.txt") << "the user's own work";
  auto place = prepare_download(folder.path / "Downloads", "report.pdf");
  ASSERT_TRUE(place) << place.error();
  // The engine's file is replaced by a link to a file outside the download folder. Finishing must
  // fail with "no file", remove both the claimed name and the private folder, and leave the link's
  // target untouched.
  fs::create_symlink(folder.path / "precious.txt", place->engine_file());
  auto saved = finish_download(*place);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("no file"), std::string::npos) << saved.error();
  EXPECT_EQ(entries(folder.path / "Downloads"), std::set<std::string>{});
  EXPECT_EQ(read(folder.path / "precious.txt"), "the user's own work");
}

TEST(Download, AnAbandonedDownloadLeavesNothingOfItsOwn) {
  TempFolder folder;
  std::ofstream(folder.path / "precious.txt") << "the user's own work";
  auto place = prepare_download(folder.path, "report.pdf");
  ASSERT_TRUE(place) << place.error();
  // A partial file under another name than the engine's final one must go as well, so the whole
  // private folder has to be cleared. The link beside it is removed without touching its target.
  std::ofstream(place->private_folder / "report.pdf.wkdownload") << "half of it";
  fs::create_symlink(folder.path / "precious.txt", place->private_folder / "report.pdf");
  abandon_download(*place);
  EXPECT_EQ(entries(folder.path), std::set<std::string>{"precious.txt"});
  EXPECT_EQ(read(folder.path / "precious.txt"), "the user's own work");

  // A file another program wrote under the reserved name meanwhile stays.
  auto second = prepare_download(folder.path, "notes.txt");
  ASSERT_TRUE(second) << second.error();
  // The claimed file is no longer empty after this, and that is what differs from the first half
  // of the test, where the untouched one was removed.
  std::ofstream(second->reserved) << "theirs";
  abandon_download(*second);
  EXPECT_EQ(entries(folder.path), (std::set<std::string>{"notes.txt", "precious.txt"}));
  EXPECT_EQ(read(folder.path / "notes.txt"), "theirs");
}

// The byte counts can be compared just when the body is not coded and a length was announced. For
// a coded body the announced length counts coded bytes, so 100000 of 100053 is no sign of a broken
// connection. An announced length of 0 stands for none.
TEST(IncompleteDownload, OnlyFewerBytesThanAnnouncedAndUncodedIsIncomplete) {
  struct Case {
    std::uint64_t received, announced;
    bool coded;
    const char* expected;  // nullptr: whole, or not known
  } cases[] = {
      {2097152, 4194304, false, "the connection ended after 2097152 of 4194304 bytes"},
      {0, 10, false, "the connection ended after 0 of 10 bytes"},
      {10, 10, false, nullptr},
      {100, 0, false, nullptr},  // no length announced
      {100000, 100053, true, nullptr},  // gzip of random bytes is longer than they are
  };
  for (const auto& c : cases) {
    const auto found = incomplete_download(c.received, c.announced, c.coded);
    // A string cannot be built from a null pointer, so the rows that expect no message are
    // compared separately.
    if (c.expected)
      EXPECT_EQ(found, std::optional<std::string>(c.expected)) << c.received << " of " << c.announced;
    else
      EXPECT_EQ(found, std::nullopt) << c.received << " of " << c.announced;
  }
}

}  // namespace
}  // namespace sash
