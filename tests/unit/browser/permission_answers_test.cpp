// The remembered permission answers: what is kept, what a damaged file does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "sash/browser/permission_answers.hpp"

#include "scratch_folder.hpp"
#include "unreadable_file.hpp"

namespace sash {
namespace {

namespace fs = std::filesystem;
using K = PermissionKind;

// The lookups run on the copy parsed back from the text, so an answer lost in either direction
// shows up here.
TEST(PermissionAnswers, RoundTripThroughTheFileFormat) {
  PermissionAnswers answers;
  answers.set("https://a.example", K::notifications, true);
  answers.set("https://a.example", K::camera, false);
  answers.set("https://a.example", K::clipboard_read, true);
  answers.set("http://127.0.0.1:8080", K::geolocation, false);
  answers.set("http://127.0.0.1:8080", K::geolocation, true);  // the later answer wins
  answers.set("http://127.0.0.1:8080", K::downloads, false);
  auto back = PermissionAnswers::from_json(answers.to_json());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->find("https://a.example", K::notifications), true);
  EXPECT_EQ(back->find("https://a.example", K::camera), false);
  // A kind that was never answered comes back empty, which callers must keep apart from false, a
  // refusal.
  EXPECT_EQ(back->find("https://a.example", K::microphone), std::nullopt);
  EXPECT_EQ(back->find("https://a.example", K::clipboard_read), true);
  // The file spells this kind with a hyphen, unlike the enumerator. The search also pins the space
  // after the colon, so a change of JSON layout fails here too.
  EXPECT_NE(answers.to_json().find(R"("clipboard-read": "allow")"), std::string::npos) << answers.to_json();
  EXPECT_EQ(back->find("http://127.0.0.1:8080", K::geolocation), true);
  EXPECT_EQ(back->find("http://127.0.0.1:8080", K::downloads), false);
  EXPECT_EQ(back->find("https://b.example", K::notifications), std::nullopt);
  // Filters by kind and by answer: a.example refused the camera, but that does not affect the list
  // for notifications.
  EXPECT_EQ(back->origins(K::notifications, true), std::vector<std::string>{"https://a.example"});
  EXPECT_TRUE(back->origins(K::notifications, false).empty());
}

TEST(PermissionAnswers, UnderstoodEntriesSurviveOnesThatAreNot) {
  // Damage is judged entry by entry. An unknown kind, an answer that is neither allow nor deny,
  // and a number in place of text each drop out alone, while "notifications" beside them is kept.
  // An origin whose value is not an object is passed over, and c.example after it is still read.
  auto answers = PermissionAnswers::from_json(R"({"version": 1, "origins": {
      "https://a.example": {"notifications": "allow", "teleport": "allow", "camera": "maybe", "microphone": 1},
      "https://b.example": "allow",
      "": {"notifications": "allow"},
      "https://c.example": {"geolocation": "deny"}}})");
  ASSERT_TRUE(answers) << answers.error();
  EXPECT_EQ(answers->find("https://a.example", K::notifications), true);
  EXPECT_EQ(answers->find("https://a.example", K::camera), std::nullopt);
  EXPECT_EQ(answers->find("https://a.example", K::microphone), std::nullopt);
  EXPECT_EQ(answers->find("https://c.example", K::geolocation), false);
  // The entry under the empty origin is well formed, yet it is dropped because of its key.
  EXPECT_EQ(answers->find("", K::notifications), std::nullopt);
}

// Here the outer shape is wrong, so the whole text is refused instead of yielding an empty set:
// nothing at all, an unclosed object, an array on top, a missing or different version, origins as
// an array, and bytes that are not UTF-8.
TEST(PermissionAnswers, TextThatIsNotTheFormatIsAnError) {
  for (const char* text : {"", "{", "[]", R"({"origins": {}})", R"({"version": 2, "origins": {}})",
                           R"({"version": 1, "origins": []})", "\xff\xfe"})
    EXPECT_FALSE(PermissionAnswers::from_json(text)) << text;
}

TEST(PermissionAnswerFile, RemembersAcrossLoadsAndKeepsOtherOrigins) {
  TempFolder folder;
  // The "profile" folder does not exist yet, so the first remember has to create it before it can
  // write.
  const PermissionAnswerFile file(folder.path / "profile" / "permissions.json");
  EXPECT_TRUE(file.load().empty());  // no file yet
  ASSERT_TRUE(file.remember("https://a.example", K::notifications, true));
  ASSERT_TRUE(file.remember("https://b.example", K::geolocation, false));
  const auto answers = file.load();
  EXPECT_EQ(answers.find("https://a.example", K::notifications), true);
  EXPECT_EQ(answers.find("https://b.example", K::geolocation), false);
  // Only the file itself is left: no temporary files beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.path().parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// Both objects are made before anything is written. The second must read the file again when it
// remembers, because saving only what it knew at the start would drop the first one's answer.
TEST(PermissionAnswerFile, AnotherRunsAnswerWrittenMeanwhileIsKept) {
  TempFolder folder;
  const PermissionAnswerFile first(folder.path / "permissions.json"), second(folder.path / "permissions.json");
  ASSERT_TRUE(first.remember("https://a.example", K::camera, true));
  ASSERT_TRUE(second.remember("https://b.example", K::camera, false));
  const auto answers = first.load();
  EXPECT_EQ(answers.find("https://a.example", K::camera), true);
  EXPECT_EQ(answers.find("https://b.example", K::camera), false);
}

TEST(PermissionAnswerFile, ACorruptFileIsKeptAsideAndNothingCrashes) {
  TempFolder folder;
  const auto path = folder.path / "permissions.json";
  const std::string damaged = R"({"version": 1, "origins": {"https://a.example": {"notifica)";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // load reads it.
  std::ofstream(path) << damaged;
  const PermissionAnswerFile file(path);
  // Damaged content loads as no answers, and it is this load that puts the damaged text aside
  // under the .corrupt name.
  EXPECT_TRUE(file.load().empty());
  EXPECT_EQ(read(folder.path / "permissions.json.corrupt"), damaged);
  ASSERT_TRUE(file.remember("https://b.example", K::notifications, false));
  EXPECT_EQ(file.load().find("https://b.example", K::notifications), false);
  // Writing new answers leaves the kept copy alone.
  EXPECT_EQ(read(folder.path / "permissions.json.corrupt"), damaged);

  // A second damaged file does not replace the first kept copy.
  std::ofstream(path, std::ios::trunc) << "not json";
  EXPECT_TRUE(file.load().empty());
  EXPECT_EQ(read(folder.path / "permissions.json.corrupt"), damaged);
  // With .corrupt already taken, the next copy gets a number, so both damaged texts remain.
  EXPECT_EQ(read(folder.path / "permissions.json.corrupt.1"), "not json");
}

// A file that cannot be opened is not a corrupt one: its answers may be fine, so remember must
// fail rather than write a file holding just the new answer, and nothing is put aside.
TEST(PermissionAnswerFile, AnAnswerGivenWhileTheFileCannotBeReadLeavesEarlierOnesInPlace) {
  TempFolder folder;
  const auto path = folder.path / "permissions.json";
  const PermissionAnswerFile file(path);
  ASSERT_TRUE(file.remember("https://a.example", K::camera, true));
  ASSERT_TRUE(file.remember("https://b.example", K::notifications, false));
  const std::string before = read(path);
  {
    // The block bounds the guard's lifetime, since the comparison after it needs the file readable
    // again.
    const UnreadableFile unreadable(path);
    std::ifstream probe(path);
    ASSERT_FALSE(probe.is_open()) << "the file is still readable; the case shows nothing";
    const auto written = file.remember("https://c.example", K::geolocation, true);
    ASSERT_FALSE(written);
    // The error has to name the file, so that whoever sees it knows which one to look at.
    EXPECT_NE(written.error().find(path.string()), std::string::npos) << written.error();
    EXPECT_TRUE(file.load().empty());  // unknown for now, and the file stays
  }
  EXPECT_EQ(read(path), before);
  const auto answers = file.load();
  EXPECT_EQ(answers.find("https://a.example", K::camera), true);
  EXPECT_EQ(answers.find("https://b.example", K::notifications), false);
  // The answer given in between is not held in memory for later: after the failure it is simply
  // not remembered.
  EXPECT_EQ(answers.find("https://c.example", K::geolocation), std::nullopt);
  EXPECT_FALSE(fs::exists(folder.path / "permissions.json.corrupt"));
}

TEST(PermissionAnswerFile, AFileThatCannotBeWrittenIsAnErrorAndTheOldOneStays) {
  TempFolder folder;
  const auto path = folder.path / "permissions.json";
  const PermissionAnswerFile file(path);
  ASSERT_TRUE(file.remember("https://a.example", K::camera, true));
  const std::string before = read(path);
  // A folder in place of the file: the rename over it fails.
  const PermissionAnswerFile blocked(folder.path / "taken");
  // A folder that is not empty cannot be replaced by renaming a file over it, so this failure does
  // not depend on the permissions of the user running the test.
  fs::create_directories(folder.path / "taken" / "inside");
  auto written = blocked.remember("https://a.example", K::camera, false);
  EXPECT_FALSE(written);
  EXPECT_EQ(read(path), before);
  // Temporary files are recognised by the target's name between dots; a failed rename must remove
  // the one it was about to move.
  for (const auto& entry : fs::directory_iterator(folder.path))
    EXPECT_EQ(entry.path().filename().string().find(".taken."), std::string::npos) << "temporary file left behind";
}

}  // namespace
}  // namespace sash
