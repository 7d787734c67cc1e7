// The link opener on Windows: the form of a path that scope patterns see,
// UNC paths refused, canonical paths of real files, and the quoting that
// hands a program exactly one argument.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "canonical_path.hpp"
#include "local_path.hpp"
#include "sash/opener/scope.hpp"
#include "sash/util/windows/wide_text.hpp"
#include "windows/command_line.hpp"

namespace sash::opener {
namespace {

// In "x\..\..\y" the first ".." cancels "x" and the second has nothing left to cancel, so it stays
// and gives "..\y". UNC and device paths have no scope form at all, whichever separator they are
// written with.
TEST(WindowsOpenerPaths, ScopeFormResolvesDotsSeparatorsAndTheDriveLetter) {
  const struct {
    const char* path;
    const char* form;
  } cases[] = {
      {"C:\\Users\\ada\\shared\\x.pdf", "C:\\Users\\ada\\shared\\x.pdf"},
      {"c:/Users/ada/shared/x.pdf", "C:\\Users\\ada\\shared\\x.pdf"},
      {"C:\\Users\\ada\\shared\\..\\secret.txt", "C:\\Users\\ada\\secret.txt"},
      {"C:\\Users\\ada\\.\\shared\\\\x", "C:\\Users\\ada\\shared\\x"},
      {"x\\..\\..\\y", "..\\y"},
  };
  for (const auto& c : cases) EXPECT_EQ(scope_form(c.path), std::optional<std::string>(c.form)) << c.path;
  for (const char* path : {"\\\\server\\share\\x.pdf", "//server/share/x.pdf", "\\\\?\\C:\\x", "\\\\.\\C:"})
    EXPECT_FALSE(scope_form(path)) << path;
}

TEST(WindowsOpenerPaths, ScopeEntriesMatchWindowsPathsAndNeverAUncPath) {
  // The raw strings hold JSON, where a backslash is doubled, so the first pattern reads
  // C:\Users\ada\shared\*. The two entries are decoded together and then tried one at a time in
  // scopes of their own.
  auto decoded = OpenerScope::decode(Scope{{Json::parse(R"({"path": "C:\\Users\\ada\\shared\\*"})"),
                                            Json::parse(R"({"path": "*"})")},
                                           {}});
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const CallScope narrow({}, std::make_shared<const OpenerScope>(OpenerScope{{decoded->allow[0]}, {}}));
  EXPECT_TRUE(narrow.allows_path("C:\\Users\\ada\\shared\\x.pdf", std::nullopt));
  EXPECT_TRUE(narrow.allows_path("c:/Users/ada/shared/x.pdf", std::nullopt));
  // The pattern would match this text as written. It is refused because matching uses the resolved
  // form, C:\Users\ada\secret.txt, which lies outside the shared folder.
  EXPECT_FALSE(narrow.allows_path("C:\\Users\\ada\\shared\\..\\secret.txt", std::nullopt));
  EXPECT_FALSE(narrow.allows_path("C:\\Users\\ada\\secret.txt", std::nullopt));
  // The same entry written with "/" and a small drive letter.
  auto slashes = OpenerScope::decode(Scope{{Json::parse(R"({"path": "c:/Users/ada/shared/*"})")}, {}});
  ASSERT_TRUE(slashes.ok()) << slashes.error();
  // The decoded scope is moved from here, so `slashes` must not be used after this line.
  const CallScope written_with_slashes({}, std::make_shared<const OpenerScope>(std::move(*slashes)));
  EXPECT_TRUE(written_with_slashes.allows_path("C:\\Users\\ada\\shared\\x.pdf", std::nullopt));
  EXPECT_FALSE(written_with_slashes.allows_path("C:\\Users\\ada\\other\\x.pdf", std::nullopt));
  // Even an entry that admits every path admits no other machine's.
  const CallScope any({}, std::make_shared<const OpenerScope>(OpenerScope{{decoded->allow[1]}, {}}));
  EXPECT_TRUE(any.allows_path("D:\\anything", std::nullopt));
  EXPECT_FALSE(any.allows_path("\\\\server\\share\\x.pdf", std::nullopt));
  EXPECT_FALSE(any.allows_path("//server/share/x.pdf", std::nullopt));
}

TEST(WindowsOpenerPaths, CanonicalPathOfARealFileAndItsRefusals) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sash-opener-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "x.txt") << "x";
  const std::string dotted = windows::to_utf8((folder / "sub" / ".." / "sub" / "x.txt").native());
  auto canonical = canonical_path(dotted);
  ASSERT_TRUE(canonical.ok()) << canonical.error();
  // This compares the files rather than their spelling, so it holds even if the temporary folder
  // is given in a short or otherwise different form.
  EXPECT_TRUE(std::filesystem::equivalent(*canonical, folder / "sub" / "x.txt"));
  EXPECT_TRUE(canonical->is_absolute()) << canonical->string();
  EXPECT_EQ(canonical->native().find(L".."), std::wstring::npos);
  // Neither a UNC path nor the extended "\\?\" form may come out, since both begin with two
  // backslashes.
  EXPECT_FALSE(canonical->native().starts_with(L"\\\\")) << canonical->string();

  auto missing = canonical_path(windows::to_utf8((folder / "missing.txt").native()));
  ASSERT_FALSE(missing.ok());
  // Error 2 is the system's code for a file that was not found.
  EXPECT_TRUE(missing.error().ends_with("(os error 2)")) << missing.error();
  auto unc = canonical_path("\\\\server\\share\\x.txt");
  ASSERT_FALSE(unc.ok());
  EXPECT_EQ(unc.error(), "\\\\server\\share\\x.txt is not a local path");
  // The explicit length of 6 keeps the NUL and the "y" after it. Without it the string would end
  // at "C:\x" and the embedded NUL would go untested.
  EXPECT_FALSE(canonical_path(std::string("C:\\x\0y", 6)).ok());
  std::filesystem::remove_all(folder);
}

TEST(WindowsOpenerCommandLine, EachArgumentReadsBackWholeThroughTheSystemsParser) {
  // The empty argument has to be quoted or it would vanish from the line. A backslash before a
  // closing quote has to be doubled, as in "C:\folder with space\", or the parser would read the
  // quote as a literal one.
  const std::wstring arguments[] = {
      L"plain",
      L"with space",
      L"",
      L"quote\"inside",
      L"C:\\folder\\",
      L"C:\\folder with space\\",
      L"back\\\\\"slashes\\\"",
      L"\"\"",
      L"https://example.com/?a=1&b=2|more^ %PATH%",
      L"\\\\server\\share",
  };
  for (const std::wstring& argument : arguments) {
    // The parser treats the first word as the program name under different quoting rules, so the
    // argument under test has to come second.
    const std::wstring line = L"program.exe " + quote_argument(argument);
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(argv, nullptr);
    ASSERT_EQ(count, 2) << windows::to_utf8(line);
    EXPECT_EQ(std::wstring(argv[1]), argument) << windows::to_utf8(line);
    // The array and its strings are one block, so a single LocalFree releases them all.
    LocalFree(argv);
  }
}

}  // namespace
}  // namespace sash::opener
