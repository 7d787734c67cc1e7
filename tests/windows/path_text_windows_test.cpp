// Path texts on Windows: drive letters, "\" and "/" as separators, results
// with "\", and UNC paths refused as not this machine's.
#include <gtest/gtest.h>

#include "areas/path_text.hpp"

namespace {

using namespace sash;

TEST(WindowsPathText, SeparatorAndDelimiter) {
  EXPECT_EQ(path_text::separator(), "\\");
  EXPECT_EQ(path_text::delimiter(), ";");
}

// Both parts are needed to name one place: "C:x" depends on that drive's working folder and
// "\Users" on the current drive. In "1:\x" the character before the colon is not a letter, so it
// is no drive.
TEST(WindowsPathText, OnlyADriveWithARootIsAbsolute) {
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {
      {"C:\\", true},      {"c:\\Users", true}, {"D:/data/x", true}, {"C:", false},   {"C:x", false},
      {"\\Users", false},  {"/Users", false},   {"x\\y", false},     {"", false},     {"1:\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(path_text::is_absolute(c.path), c.absolute) << c.path;
}

// A ".." removes the name before it, is dropped at a root, and is kept where a relative path has
// nothing left to remove. So "..\a\.." gives "..", while "a\.." comes out empty and is written as
// ".". A bare "C:" stays as it is, with no "." added.
TEST(WindowsPathText, Normalize) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"C:/a//b/", "C:\\a\\b"},
      {"C:\\..\\..", "C:\\"},       // nothing above a drive's root
      {"C:..\\x", "C:..\\x"},       // relative to the drive's working folder
      {"\\a\\..\\..\\b", "\\b"},    // the current drive's root
      {"..\\a\\..", ".."},
      {"a\\..", "."},
      {"", "."},
      {"C:", "C:"},
  };
  for (const auto& c : cases) EXPECT_EQ(path_text::normalize(c.in), c.out) << c.in;
}

// Pieces are taken from left to right, each either extending the result or replacing part of it.
// Empty pieces add nothing, and a piece that already ends in a separator gets no second one.
TEST(WindowsPathText, JoinFollowsTheDriveAndRootOfEachPiece) {
  const struct {
    std::vector<std::string> pieces;
    const char* out;
  } cases[] = {
      {{"C:\\a", "b", "c.txt"}, "C:\\a\\b\\c.txt"},
      {{"C:\\a\\", "b"}, "C:\\a\\b"},
      {{"C:\\a", "D:\\b"}, "D:\\b"},    // another drive starts over
      {{"C:\\a", "\\b"}, "C:\\b"},      // a root keeps the drive
      {{"C:", "b"}, "C:b"},             // no separator after a bare drive
      {{"a", "", "b"}, "a\\b"},
      {{"C:\\a", "D:b"}, "D:b"},
  };
  for (const auto& c : cases) EXPECT_EQ(path_text::join(c.pieces), c.out) << c.out;
}

TEST(WindowsPathText, ResolveJoinsOntoTheWorkingFolder) {
  EXPECT_EQ(path_text::resolve({"x", "..", "y"}, "C:\\work"), "C:\\work\\y");
  // A rooted piece takes only the drive from the working folder, so "\work" is dropped.
  EXPECT_EQ(path_text::resolve({"\\top"}, "D:\\work"), "D:\\top");
  // A piece with its own drive and root replaces the working folder entirely, and the result is
  // still normalized.
  EXPECT_EQ(path_text::resolve({"E:/z/./q"}, "C:\\work"), "E:\\z\\q");
}

// These functions cut the text without normalizing it: "C:/a/b/" gives "C:/a" with its slashes
// kept and the trailing one ignored. A root is its own parent and has an empty base name. The
// extension is what follows the last dot, except that a leading dot, as in ".profile", starts no
// extension.
TEST(WindowsPathText, DirnameBasenameAndExtname) {
  const struct {
    const char* path;
    const char* dir;
    const char* base;
    const char* ext;
  } cases[] = {
      {"C:\\a\\b.txt", "C:\\a", "b.txt", "txt"},
      {"C:/a/b/", "C:/a", "b", ""},
      {"C:\\a", "C:\\", "a", ""},
      {"C:\\", "C:\\", "", ""},
      {"C:a.tar.gz", "C:", "a.tar.gz", "gz"},
      {"a\\.profile", "a", ".profile", ""},
      {"file", ".", "file", ""},
      {"\\x", "\\", "x", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_text::dirname(c.path), c.dir) << c.path;
    EXPECT_EQ(path_text::basename(c.path), c.base) << c.path;
    EXPECT_EQ(path_text::extname(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(path_text::basename("C:\\a\\b.txt", ".txt"), "b");
  // The suffix is not removed when it is the whole name, as that would leave nothing.
  EXPECT_EQ(path_text::basename("C:\\a\\.txt", ".txt"), ".txt");
}

TEST(WindowsPathText, UncAndDevicePathsAreNotLocal) {
  // Any two leading separators count, even a mixed "/\", so no spelling of a UNC path slips
  // through as a rooted local one.
  for (const char* path : {"\\\\server\\share", "\\\\server\\share\\x.txt", "//server/share", "\\\\?\\C:\\x",
                           "\\\\.\\pipe\\name", "/\\server\\share"})
    EXPECT_EQ(path_text::not_local(path), std::string(path) + " is not a local path") << path;
  // Local paths, relative and empty ones included, give no message.
  for (const char* path : {"C:\\x", "\\x", "x", "C:x", ""}) EXPECT_FALSE(path_text::not_local(path)) << path;
}

}  // namespace
