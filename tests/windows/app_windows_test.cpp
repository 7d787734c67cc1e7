// The app area's system-facing parts on Windows: the invoke key's random
// source, fatal reports and thread names, and the stores' file operations.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "browser/file_ops.hpp"
#include "app/windows/thread_description.hpp"
#include "sash/app/fatal.hpp"
#include "sash/app/invoke_key.hpp"

namespace {

TEST(WindowsRandom, FillsLargeAndSmallBuffersWithFreshBytes) {
  // Zero-filled, so a call that reported success without writing would leave one distinct value
  // instead of 256.
  std::vector<std::uint8_t> big(1 << 20, 0);
  ASSERT_TRUE(sash::system_random(big).ok());
  // A megabyte from a working generator holds every byte value.
  EXPECT_EQ(std::set<std::uint8_t>(big.begin(), big.end()).size(), 256u);
  std::array<std::uint8_t, 16> a{}, b{};
  ASSERT_TRUE(sash::system_random(a).ok());
  ASSERT_TRUE(sash::system_random(b).ok());
  EXPECT_NE(a, b);
  // An empty span is a request for nothing and must succeed.
  EXPECT_TRUE(sash::system_random(std::span<std::uint8_t>()).ok());
}

// Twenty characters are the Z85 form of 16 bytes (16 / 4 * 5). The set drops duplicates, so 100
// entries after 100 draws means that no key was repeated.
TEST(WindowsRandom, InvokeKeysAreTwentyZ85CharactersAndDiffer) {
  std::set<std::string> keys;
  for (int i = 0; i < 100; ++i) {
    auto key = sash::draw_invoke_key();
    ASSERT_TRUE(key.ok()) << key.error();
    EXPECT_EQ(key->size(), 20u);
    keys.insert(*key);
  }
  EXPECT_EQ(keys.size(), 100u);
}

using WindowsFatalDeathTest = ::testing::Test;

// EXPECT_EXIT runs the statement in a child process, so the exit ends only the child; the parent
// then compares its status and standard error with the pattern.
TEST(WindowsFatalDeathTest, ReportsTheMainThreadAndEndsWithStatus101) {
  EXPECT_EXIT(sash::fatal("the profile folder is locked"), ::testing::ExitedWithCode(sash::kFatalExitStatus),
              // Windows' simple patterns; standard error is in text mode there.
              "^thread 'main' panicked at .*app_windows_test\\.cpp:\\d+:\\d+:\r?\n"
              "the profile folder is locked\r?\n$");
}

// A fatal error on a worker must end the whole process. If it ended only the thread, join() would
// return and the child would not exit with the expected status. The 46-character name shows that
// nothing cuts it at fifteen bytes, the limit for thread names on Linux.
TEST(WindowsFatalDeathTest, ReportsANamedThreadByItsWholeName) {
  EXPECT_EXIT(
      {
        std::thread worker([] {
          sash::set_current_thread_name("a worker with a name longer than fifteen bytes");
          sash::fatal("lost");
        });
        worker.join();
      },
      ::testing::ExitedWithCode(sash::kFatalExitStatus),
      "^thread 'a worker with a name longer than fifteen bytes' panicked at .*\r?\nlost\r?\n$");
}

TEST(WindowsThreadNames, TheSystemKeepsTheNameAndOtherThreadsReadIt) {
  EXPECT_EQ(sash::current_thread_name(), "main");
  std::string seen;
  // The thread writes `seen` by reference; join() at the end of this statement finishes that write
  // before the value is read.
  std::thread([&] {
    sash::set_current_thread_name("context-thread");
    wchar_t* description = nullptr;
    if (SUCCEEDED(GetThreadDescription(GetCurrentThread(), &description))) {
      // Copying each wide character into a char is enough only because this name is ASCII. The
      // text belongs to the caller and is released with LocalFree.
      seen = description ? std::string(description, description + wcslen(description)) : "";
      LocalFree(description);
    }
  }).join();
  EXPECT_EQ(seen, "context-thread");
}

// A scratch folder of the test's own, removed afterwards.
class WindowsFileOps : public ::testing::Test {
 protected:
  // The process id and the test name keep parallel runs apart. Process ids are reused, so whatever
  // an interrupted earlier run left under the same name is removed first.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("sash-file-ops-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Binary mode keeps line ends as they were stored. A file that cannot be opened reads as an
  // empty string, so a missing file shows up as a content mismatch.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
};

TEST_F(WindowsFileOps, CreateNewNeverOpensAnExistingName) {
  const auto path = folder_ / "report.pdf";
  // The result is an error code, so false means success; the call leaves an empty file behind.
  EXPECT_FALSE(sash::files::create_new(path));
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next call.
  std::ofstream(path) << "kept";
  EXPECT_EQ(sash::files::create_new(path), std::errc::file_exists);
  EXPECT_EQ(read(path), "kept");
  const std::error_code missing = sash::files::create_new(folder_ / "no-such-folder" / "x");
  EXPECT_TRUE(missing);
  EXPECT_NE(missing, std::errc::file_exists);
  EXPECT_THAT(sash::files::os_error_text(missing), ::testing::EndsWith(")"));
}

TEST_F(WindowsFileOps, ReplaceAtomicallyLeavesOnlyTheNewContent) {
  const auto path = folder_ / "answers.json";
  ASSERT_FALSE(sash::files::replace_atomically(path, "first"));
  EXPECT_EQ(read(path), "first");
  // The target exists by now, so this call has to replace it rather than only create it; the much
  // longer content also shows that nothing of "first" remains.
  ASSERT_FALSE(sash::files::replace_atomically(path, std::string(100000, 'x')));
  EXPECT_EQ(read(path), std::string(100000, 'x'));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
  EXPECT_TRUE(sash::files::replace_atomically(folder_ / "missing" / "answers.json", "x"));
}

TEST_F(WindowsFileOps, RenameNoReplaceKeepsAnExistingTarget) {
  const auto from = folder_ / "answers.json", to = folder_ / "answers.json.corrupt";
  std::ofstream(from) << "new";
  std::ofstream(to) << "older";
  // A refused rename must leave both files alone: the same call succeeds below, once the target is
  // gone, and moves the content that `from` still holds.
  EXPECT_EQ(sash::files::rename_no_replace(from, to), std::errc::file_exists);
  EXPECT_EQ(read(to), "older");
  std::filesystem::remove(to);
  EXPECT_FALSE(sash::files::rename_no_replace(from, to));
  EXPECT_EQ(read(to), "new");
  EXPECT_FALSE(std::filesystem::exists(from));
}

}  // namespace
