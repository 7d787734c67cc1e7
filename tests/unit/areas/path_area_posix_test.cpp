// The path area's commands on Linux: POSIX paths and the XDG folders.
#include <gtest/gtest.h>

#include "area_calls.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace {

// Fixed directories keep the expected paths independent of the machine's environment. The video
// and runtime folders stay unset so that the refusals further down can be reached.
TEST(PathArea, CommandsAndArguments) {
  sash::BaseDirectories d;
  d.home = "/home/ada";
  d.data = "/home/ada/.local/share";
  d.config = "/home/ada/.config";
  d.cache = "/home/ada/.cache";
  d.state = "/home/ada/.local/state";
  d.temp = "/tmp";
  d.current = "/work";
  d.user["download"] = "/home/ada/Downloads";
  const auto area = sash::make_path_area(d, "com.vornaset.app");
  EXPECT_EQ(answer(*area, "join", R"({"paths": ["a", "b", "c.txt"]})"), "a/b/c.txt");
  // The ".." cancels "x", and the remaining "y" goes onto the current directory, /work.
  EXPECT_EQ(answer(*area, "resolve", R"({"paths": ["x", "..", "y"]})"), "/work/y");
  EXPECT_EQ(answer(*area, "normalize", R"({"path": "/a/./b/../c"})"), "/a/c");
  EXPECT_EQ(answer(*area, "dirname", R"({"path": "/a/b"})"), "/a");
  EXPECT_EQ(answer(*area, "basename", R"({"path": "/a/b.txt", "ext": ".txt"})"), "b");
  // Null for an optional argument acts as if it were left out, so the suffix stays. The null path
  // for "home" below works the same way.
  EXPECT_EQ(answer(*area, "basename", R"({"path": "/a/b.txt", "ext": null})"), "b.txt");
  EXPECT_EQ(answer(*area, "extname", R"({"path": "/a/b.txt"})"), "txt");
  EXPECT_EQ(answer(*area, "is_absolute", R"({"path": "/a"})"), true);
  // The app folders append the identifier to a base directory: appData builds on the data
  // directory, while appLog builds on the state directory and adds "logs" before the given path.
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "appData"})"),
            "/home/ada/.local/share/com.vornaset.app");
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "appLog", "path": "today.log"})"),
            "/home/ada/.local/state/com.vornaset.app/logs/today.log");
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "download"})"), "/home/ada/Downloads");
  EXPECT_EQ(answer(*area, "resolve_directory", R"({"directory": "home", "path": null})"), "/home/ada");
  // A known directory name without a folder and an unknown name are refused with different texts.
  EXPECT_EQ(refusal(*area, "resolve_directory", R"({"directory": "video"})"), "the video directory is not available");
  EXPECT_EQ(refusal(*area, "resolve_directory", R"({"directory": "runtime"})"),
            "the runtime directory is not available");
  EXPECT_EQ(refusal(*area, "resolve_directory", R"({"directory": "nowhere"})"), "unknown directory nowhere");
  EXPECT_EQ(refusal(*area, "resolve_directory", R"({"directory": 3})"),
            "invalid args `directory` for command `resolve_directory`: invalid type: integer `3`, expected a string");
  EXPECT_EQ(refusal(*area, "normalize", "{}"),
            "invalid args `path` for command `normalize`: command normalize missing required key path");
  // Inside the list null is not optional: a single bad element refuses the whole call.
  EXPECT_EQ(refusal(*area, "join", R"({"paths": ["a", null]})"),
            "invalid args `paths` for command `join`: invalid type: null, expected a string");
  // A command the area does not have is reported as not recognised, which is distinct from a
  // refusal.
  EXPECT_FALSE(run(*area, "exists").recognised);
}

TEST(PathArea, PagesLearnThePosixSeparatorAndDelimiter) {
  // Empty directories are enough here, since the separator and delimiter do not depend on them.
  const auto area = sash::make_path_area(sash::BaseDirectories{}, "com.vornaset.app");
  const std::string script(area->page_script());
  EXPECT_NE(script.find(R"(sep: "/")"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(delimiter: ":")"), std::string::npos) << script;
}

}  // namespace
