// sash-gen assets run on small web directories made here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "reference_hash.hpp"
#include "test_support.hpp"

namespace sash {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary directory of its own: web/ inside it takes the input files, while
// out.cpp and err.txt lie beside web/, so that what a run writes can't turn up as an asset.
class GenAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sash-gen-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const std::string& relative, std::string_view content) {
    const fs::path path = root_ / "web" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
  }

  // Runs the generator; returns its exit status and fills `output` with the
  // generated source (or the error text on failure).
  int generate(const fs::path& dir, std::string& output) {
    const fs::path out = root_ / "out.cpp";
    // The paths are in single quotes so that the shell doesn't split them, and stderr goes to a
    // file so that a test can compare the error text exactly.
    const std::string command = std::string(ASSETS_GEN) + " assets --dir '" + dir.string() + "' --out '" +
                                out.string() + "' 2>'" + (root_ / "err.txt").string() + "'";
    // std::system gives a wait status, not the exit code: zero means success and picks the file to
    // read, and WEXITSTATUS takes out the code for the caller.
    const int status = std::system(command.c_str());
    output = std::string(as_text(test::read_file_bytes(status == 0 ? out : root_ / "err.txt")));
    return WEXITSTATUS(status);
  }

  fs::path root_;
};

// Collects the first capture group of each match in text order, so a pattern needs a group, and an
// expected list checks order and count as well as content.
std::vector<std::string> all(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

TEST_F(GenAssets, EveryFileUnderItsSortedKeyAndEveryScriptHashed) {
  write("z.html", "<p>z</p>\r\n");
  write("a.js", "export const a = 1;\r\n");
  write("sub/b.mjs", "export const b = 2;\r\n");
  write("sub/c.css", "p { color: red; }\r\n");
  write(".well-known/x", "x");
  write("empty.txt", "");
  std::string source;
  ASSERT_EQ(generate(root_ / "web", source), 0) << source;

  // The files were written in another order. Byte order puts '.' (0x2e) before the letters, so
  // /.well-known/x comes first; /empty.txt is listed though it has no bytes.
  EXPECT_EQ(all(source, R"re(\n    \{"([^"]*)", asset_\d+, "[^"]*"\},)re"),
            (std::vector<std::string>{"/.well-known/x", "/a.js", "/empty.txt", "/sub/b.mjs", "/sub/c.css", "/z.html"}));
  // What each file's content sniffs as, decided here once: only the page is recognised.
  EXPECT_EQ(all(source, R"re(\n    \{"[^"]*", asset_\d+, "([^"]*)"\},)re"),
            (std::vector<std::string>{"", "", "", "", "", "text/html"}));
  // Two hashes for six files: a.js and sub/b.mjs get one, the style sheet and the page do not.
  EXPECT_EQ(all(source, R"(\{sash::HashKind::(\w+), )"), (std::vector<std::string>{"script", "script"}));
  EXPECT_NE(source.find(test::reference_hash_source("export const a = 1;\r\n") + "\"},  // /a.js"), std::string::npos);
  EXPECT_NE(source.find(test::reference_hash_source("export const b = 2;\r\n") + "\"},  // /sub/b.mjs"), std::string::npos);
  EXPECT_NE(source.find("static_assert(sash::AssetTable::sorted(entries)"), std::string::npos);
  EXPECT_NE(source.find("const sash::AssetTable& sash::generated::asset_table() { return table; }"), std::string::npos);
  // Only the framework's own headers are included.
  EXPECT_EQ(all(source, R"(#include ([^\n]+))"),
            (std::vector<std::string>{"\"sash/assets/asset_table.hpp\"", "\"sash/generated.hpp\""}));
}

TEST_F(GenAssets, AnEmptyDirectoryGivesAnEmptyTable) {
  fs::create_directories(root_ / "web");
  std::string source;
  ASSERT_EQ(generate(root_ / "web", source), 0) << source;
  EXPECT_NE(source.find("constexpr sash::AssetTable table(std::span<const sash::AssetEntry>{}, "
                        "std::span<const sash::HashRecord>{}, std::span<const sash::PageHashes>{});"),
            std::string::npos)
      << source;
}

TEST_F(GenAssets, AMissingDirectoryIsAnInputError) {
  std::string error;
  EXPECT_EQ(generate(root_ / "absent", error), 1);
  EXPECT_EQ(error, "sash-gen assets: " + (root_ / "absent").string() + ": not a directory\n");
}

TEST_F(GenAssets, OddFileNamesStayOnTheirCommentLine) {
  write("a\\b\nc.js", "x");
  std::string source;
  ASSERT_EQ(generate(root_ / "web", source), 0) << source;
  // A raw newline would end the // comment and leave the rest of the name as code, so it and the
  // backslash are shown as '?'.
  EXPECT_NE(source.find("// /a?b?c.js: 1 bytes"), std::string::npos);
  // In the string literal the name must survive: the backslash is doubled, and the newline is the
  // octal \012, which ends after three digits, so the c after it stays a letter of its own.
  EXPECT_NE(source.find("{\"/a\\\\b\\012c.js\", asset_0, \"\"}"), std::string::npos) << source;
}

}  // namespace
}  // namespace sash
