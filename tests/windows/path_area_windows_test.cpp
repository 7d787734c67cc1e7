// The path area's commands on Windows: known-folder paths joined with "\",
// UNC paths refused by every command that takes a path.
#include <gtest/gtest.h>

#include "area_calls.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace {

// A made-up user's folders. The working folder is on another drive than the rest, so a result on
// D: can only come from it. The fields bin, runtime and executable_dir keep their defaults, and
// the refusals of "executable" and "runtime" depend on that.
sash::BaseDirectories directories() {
  sash::BaseDirectories d;
  d.home = "C:\\Users\\ada";
  d.data = d.config = "C:\\Users\\ada\\AppData\\Roaming";
  d.local_data = d.cache = d.state = "C:\\Users\\ada\\AppData\\Local";
  d.font = "C:\\Windows\\Fonts";
  d.temp = "C:\\Users\\ada\\AppData\\Local\\Temp";
  d.current = "D:\\work";
  d.user["download"] = "C:\\Users\\ada\\Downloads";
  return d;
}

TEST(WindowsPathArea, CommandsAnswerWindowsPaths) {
  const auto area = sash::make_path_area(directories(), "com.vornaset.app");
  EXPECT_EQ(answer(*area, "join", R"({"paths": ["a", "b", "c.txt"]})"), "a\\b\\c.txt");
  // The pieces are put after the working folder, and ".." then cancels "x": D:\work\x\..\y becomes
  // D:\work\y.
  EXPECT_EQ(answer(*area, "resolve", R"({"paths": ["x", "..", "y"]})"), "D:\\work\\y");
  EXPECT_EQ(answer(*area, "normalize", R"({"path": "C:/a/./b/../c"})"), "C:\\a\\c");
  EXPECT_EQ(answer(*area, "dirname", R"({"path": "C:\\a\\b"})"), "C:\\a");
  EXPECT_EQ(answer(*area, "basename", R"({"path": "C:\\a\\b.txt", "ext": ".txt"})"), "b");
  EXPECT_EQ(answer(*area, "extname", R"({"path": "C:\\a\\b.txt"})"), "txt");
  EXPECT_EQ(answer(*area, "is_absolute", R"({"path": "C:\\a"})"), true);
  // A root without a drive still depends on the current drive, so it is not absolute.
  EXPECT_EQ(answer(*area, "is_absolute", R"({"path": "/a"})"), false);
  // The app directories add the identifier to the base folder; a plain one such as "localData"
  // below answers the base folder itself.
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "appData"})"),
            "C:\\Users\\ada\\AppData\\Roaming\\com.vornaset.app");
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "appLocalData"})"),
            "C:\\Users\\ada\\AppData\\Local\\com.vornaset.app");
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "localData"})"), "C:\\Users\\ada\\AppData\\Local");
  // The log folder is "logs" under the app's own folder, and the optional path is joined after it.
  // As local_data, cache and state have the same value here, this does not tell which of them is
  // the source.
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "appLog", "path": "today.log"})"),
            "C:\\Users\\ada\\AppData\\Local\\com.vornaset.app\\logs\\today.log");
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "font"})"), "C:\\Windows\\Fonts");
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "download"})"), "C:\\Users\\ada\\Downloads");
  EXPECT_EQ(refusal(*area, "resolve_directory", R"({"directory": "executable"})"),
            "the executable directory is not available");
  EXPECT_EQ(refusal(*area, "resolve_directory", R"({"directory": "runtime"})"),
            "the runtime directory is not available");
}

TEST(WindowsPathArea, EveryCommandRefusesAUncPath) {
  const auto area = sash::make_path_area(directories(), "com.vornaset.app");
  // Here C++ escaping turns four backslashes into two; in the raw strings below JSON decoding does
  // the same, so the message shows the path just as the command received it.
  const std::string unc_refusal = "\\\\server\\share\\x is not a local path";
  for (const char* command : {"normalize", "dirname", "extname", "is_absolute", "basename"})
    EXPECT_EQ(refusal(*area, command, R"({"path": "\\\\server\\share\\x"})"), unc_refusal) << command;
  // One UNC piece is enough to refuse the whole call, even after a local one, and the message
  // names that piece.
  EXPECT_EQ(refusal(*area, "join", R"({"paths": ["C:\\a", "\\\\server\\share\\x"]})"), unc_refusal);
  EXPECT_EQ(refusal(*area, "resolve", R"({"paths": ["\\\\server\\share\\x"]})"), unc_refusal);
  // The extra path is checked too, although the directory itself is local.
  EXPECT_EQ(refusal(*area, "resolve_directory", R"({"directory": "home", "path": "\\\\server\\share\\x"})"),
            unc_refusal);
}

TEST(WindowsPathArea, PagesLearnTheWindowsSeparatorAndDelimiter) {
  const auto area = sash::make_path_area(directories(), "com.vornaset.app");
  const std::string script(area->page_script());
  // The raw string looks for two backslashes because the page script is source text, where a
  // single backslash has to be escaped.
  EXPECT_NE(script.find(R"(sep: "\\")"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(delimiter: ";")"), std::string::npos) << script;
}

}  // namespace
