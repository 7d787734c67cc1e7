// Mistakes in manifests and capabilities stop the build with a message that
// names the file and the problem.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "generator.hpp"

namespace {

namespace fs = std::filesystem;

// A valid manifest for the cases whose fault lies elsewhere, so the expected message cannot come
// from this file. Its default names "allow-go" although no permission is written out: that name is
// derived from the command "go".
const char* const kArea = R"({"manifest": "a", "area": "a", "commands": ["go", "stop"], "default": ["allow-go"]})";
// Correct on its own as long as area "a" is defined beside it; it only becomes an error when two
// files carry it.
const char* const kCapability =
    R"({"capability": "c", "local": true, "windows": ["main"], "permissions": ["a:default"]})";

// The name serves as both test name and folder name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires of parameter names.
struct ErrorCase {
  const char* name;
  // The map writes files in order of their names, not in the order a case lists them.
  std::map<std::string, std::string> files;  // file name -> content
  const char* message;                         // expected part of the error
};

// Gives each case a folder of its own, such as "gen_acl_loop" for the case "loop", so cases cannot
// read each other's files.
class GenAclErrors : public testing::TestWithParam<ErrorCase> {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("gen_acl_" + std::string(GetParam().name));
    // An aborted run may have left files behind, and the generator would read them as further
    // input. Removing a folder that does not exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(GenAclErrors, NamesFileAndProblem) {
  const ErrorCase& c = GetParam();
  std::string last;
  for (const auto& [name, content] : c.files) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator reads it.
    std::ofstream(dir_ / name) << content;
    last = (dir_ / name).string();
  }
  // The output lies in the folder that was just emptied, so if it exists later this run wrote it,
  // and TearDown removes it with the rest.
  const std::string out = (dir_ / "out.cpp").string();
  try {
    sash::gen::run_acl({"--out", out, dir_.string()});
    // FAIL returns from the test body, so the check for the output file is not reached when
    // nothing was thrown.
    FAIL() << "no error for " << c.name;
  } catch (const sash::gen::InputError& e) {
    // Just InputError is caught; an exception of another type escapes and fails the test.
    EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
    EXPECT_THAT(e.what(), testing::HasSubstr(dir_.string()));
  }
  // Reached after the error was caught: a refused input must not leave an output file that a later
  // build step could pick up.
  EXPECT_FALSE(fs::exists(out));
}

// Cases with several files depend on their combination: "same_manifest" stores one valid manifest
// as a.json and b.json, and the second definition is the fault. "no_page" leaves out "local" and
// "no_window" leaves out "windows", each with the other one present.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenAclErrors,
    testing::Values(
        ErrorCase{"bad_json", {{"a.json", "{"}}, "parse error"},
        ErrorCase{"neither", {{"a.json", "{}"}}, "neither an area manifest"},
        ErrorCase{"unknown_field", {{"a.json", R"({"manifest": "a", "area": "a", "comands": []})"}},
                  "unknown field \"comands\""},
        ErrorCase{"bad_command", {{"a.json", R"({"manifest": "a", "area": "a", "commands": ["Go"]})"}},
                  "\"Go\" is not a command name"},
        ErrorCase{"twice", {{"a.json", R"({"manifest": "a", "area": "a", "commands": ["go", "go"]})"}},
                  "command \"go\" is listed twice"},
        ErrorCase{"same_manifest", {{"a.json", kArea}, {"b.json", kArea}}, "manifest \"a\" is also defined in"},
        ErrorCase{"unknown_default",
                  {{"a.json", R"({"manifest": "a", "area": "a", "commands": ["go"], "default": ["allow-run"]})"}},
                  "\"a:allow-run\" is not a permission or set of \"a\""},
        ErrorCase{"foreign_command",
                  {{"a.json",
                    R"({"manifest": "a", "area": "a", "commands": ["go"], "permissions": [{"identifier": "x", "allow": ["run"]}]})"}},
                  "names \"run\", which is not a command of this area"},
        ErrorCase{"loop",
                  {{"a.json",
                    R"({"manifest": "a", "area": "a", "sets": [{"identifier": "s", "permissions": ["t"]}, {"identifier": "t", "permissions": ["s"]}]})"}},
                  "refer to each other in a loop"},
        ErrorCase{"unknown_area",
                  {{"a.json", kArea},
                   {"c.json", R"({"capability": "c", "local": true, "windows": ["main"], "permissions": ["b:default"]})"}},
                  "names an unknown area \"b\""},
        ErrorCase{"unqualified",
                  {{"a.json", kArea},
                   {"c.json", R"({"capability": "c", "local": true, "windows": ["main"], "permissions": ["default"]})"}},
                  "must name its area"},
        ErrorCase{"no_page",
                  {{"a.json", kArea}, {"c.json", R"({"capability": "c", "windows": ["main"], "permissions": []})"}},
                  "applies to no page"},
        ErrorCase{"no_window",
                  {{"a.json", kArea}, {"c.json", R"({"capability": "c", "local": true, "permissions": []})"}},
                  "names no window or web view"},
        ErrorCase{"same_capability", {{"a.json", kArea}, {"c.json", kCapability}, {"d.json", kCapability}},
                  "capability \"c\" is defined twice"},
        ErrorCase{"scope_not_list",
                  {{"a.json",
                    R"({"manifest": "a", "area": "a", "permissions": [{"identifier": "x", "scope": {"allow": {}}}]})"}},
                  "scope \"allow\" must be a list"},
        ErrorCase{"no_area",
                  {{"a.json", R"({"manifest": "a", "commands": ["go"]})"}},
                  "needs the manifest's \"area\""}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
