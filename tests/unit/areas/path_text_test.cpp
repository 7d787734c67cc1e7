/*
 * Pins down path handling that works on text alone, with expected results that hold whatever files
 * exist. Joining only puts pieces together, normalising removes "." and "..", and resolving does
 * both, starting from a given working directory. Splitting a path into directory, name and
 * extension ignores trailing slashes.
 */
#include <gtest/gtest.h>

#include "areas/path_text.hpp"

namespace {

namespace pt = sash::path_text;

TEST(PathText, Normalize) {
  // A relative path keeps the ".." it cannot cancel, so "a/../.." gives "..", while at the root it
  // is dropped. Three dots are an ordinary name.
  const std::pair<const char*, const char*> cases[] = {
      {"", "."},          {".", "."},           {"/", "/"},            {"//", "/"},         {"a", "a"},
      {"a/", "a"},        {"a//b/./c", "a/b/c"}, {"a/b/..", "a"},      {"a/..", "."},       {"a/../..", ".."},
      {"../a/../b", "../b"}, {"/..", "/"},      {"/../a/./b/../c/", "/a/c"}, {"./../x", "../x"}, {"a/.../b", "a/.../b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(pt::normalize(in), out) << in;
}

TEST(PathText, JoinStartsOverAtAnAbsolutePiece) {
  EXPECT_EQ(pt::join({}), "");
  EXPECT_EQ(pt::join({"a", "b", "c.txt"}), "a/b/c.txt");
  EXPECT_EQ(pt::join({"a/", "b"}), "a/b");
  EXPECT_EQ(pt::join({"a", "", "b"}), "a/b");
  EXPECT_EQ(pt::join({"a", "/etc", "passwd"}), "/etc/passwd");
  EXPECT_EQ(pt::join({"/", "x"}), "/x");
  EXPECT_EQ(pt::join({"a", "../b"}), "a/../b");  // no normalisation: links make ".." a file-system question
}

TEST(PathText, ResolveJoinsOntoTheWorkingDirectory) {
  EXPECT_EQ(pt::resolve({}, "/home/ada"), "/home/ada");
  EXPECT_EQ(pt::resolve({"x", "../y"}, "/home/ada"), "/home/ada/y");
  // The absolute "/tmp" discards both the working directory and "x", and normalising removes the
  // final slash.
  EXPECT_EQ(pt::resolve({"x", "/tmp", "z/"}, "/home/ada"), "/tmp/z");
}

TEST(PathText, DirnameAndBasenameFollowPosix) {
  // Each row holds the path, its directory and its base name.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"", ".", ""},           {"/", "/", "/"},       {"//", "/", "/"},          {"a", ".", "a"},
      {"a/", ".", "a"},        {"/a", "/", "a"},      {"/a/b/", "/a", "b"},      {"a//b", "a", "b"},
      {"/a/b.tar.gz", "/a", "b.tar.gz"},
  };
  for (const auto& [path, dir, base] : cases) {
    EXPECT_EQ(pt::dirname(path), dir) << path;
    EXPECT_EQ(pt::basename(path), base) << path;
  }
  EXPECT_EQ(pt::basename("/a/b.txt", ".txt"), "b");
  EXPECT_EQ(pt::basename("/a/.txt", ".txt"), ".txt");  // a suffix never takes the whole name
  EXPECT_EQ(pt::basename("/a/b.txt", ".md"), "b.txt");
}

TEST(PathText, ExtnameIsTheTextAfterTheLastDotOfTheName) {
  // A leading dot starts a hidden name, not an extension, and a dot in a parent directory does not
  // count.
  const std::pair<const char*, const char*> cases[] = {
      {"a.txt", "txt"}, {"/x/a.tar.gz", "gz"}, {".profile", ""}, {"a", ""}, {"a.", ""}, {"dir.d/file", ""},
      {"/x/y.md/", "md"},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(pt::extname(path), ext) << path;
}

TEST(PathText, IsAbsolute) {
  EXPECT_TRUE(pt::is_absolute("/"));
  EXPECT_TRUE(pt::is_absolute("/a"));
  EXPECT_FALSE(pt::is_absolute(""));
  EXPECT_FALSE(pt::is_absolute("a/b"));
  EXPECT_FALSE(pt::is_absolute("~/a"));
}

}  // namespace
