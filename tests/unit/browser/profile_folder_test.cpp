// Where a view keeps cookies, storage and cache, made on the first run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "sash/browser/profile_folder.hpp"

namespace sash {
namespace {

TEST(ProfileFolder, IdentifierUnderTheDataFolderCreatedWithParents) {
  const auto root = std::filesystem::temp_directory_path() / ("profile-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const auto folder = profile_folder(root / "a" / "b", "com.vornaset.app");
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, root / "a" / "b" / "com.vornaset.app");
  ASSERT_TRUE(ensure_folder(*folder).ok());
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
  EXPECT_TRUE(ensure_folder(*folder).ok());  // a second run reuses it

  std::ofstream(root / "file") << "x";
  auto blocked = ensure_folder(root / "file" / "com.vornaset.app");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(), "Not a directory (os error 20)");
  std::filesystem::remove_all(root);

  EXPECT_EQ(profile_folder(std::nullopt, "com.vornaset.app"), std::nullopt);
}

}  // namespace
}  // namespace sash
