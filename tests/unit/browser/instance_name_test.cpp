// The session bus name of a running copy, per profile folder.
#include <gtest/gtest.h>

#include "sash/browser/instance_name.hpp"

namespace sash {
namespace {

TEST(InstanceName, Table) {
  const std::string id = "com.vornaset.app";
  const std::string long_id = "com." + std::string(230, 'a') + ".app";  // 238 characters: no room for 18 more
  struct Case {
    std::string identifier;
    std::optional<std::filesystem::path> profile;
    std::string expected;
  } cases[] = {
      // Pinned: a copy of another version must find this one under the same
      // name. 64-bit FNV-1a of "a" is af63dc4c8601ec8c, the function's own test vector.
      {id, "a", "com.vornaset.app.paf63dc4c8601ec8c"},
      {id, "/home/ada/.local/share/com.vornaset.app", "com.vornaset.app.p5d816366ea08ac15"},
      {id, "/tmp/other/com.vornaset.app", "com.vornaset.app.pac2e59d02749e6f5"},
      {id, std::nullopt, id},
      {id, std::filesystem::path(), id},
      {long_id, "/home/ada/.local/share/x", long_id},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile ? c.profile->string() : "no profile");
    EXPECT_EQ(instance_bus_name(c.identifier, c.profile), c.expected);
  }
}

TEST(InstanceName, OneFolderOneNameTwoFoldersTwoNames) {
  const auto a = instance_bus_name("com.vornaset.app", "/data/a/com.vornaset.app");
  EXPECT_EQ(a, instance_bus_name("com.vornaset.app", "/data/a/com.vornaset.app"));
  EXPECT_NE(a, instance_bus_name("com.vornaset.app", "/data/b/com.vornaset.app"));
  // Another program on the same folder is another program.
  EXPECT_NE(a, instance_bus_name("com.example.notes", "/data/a/com.vornaset.app"));
}

}  // namespace
}  // namespace sash
