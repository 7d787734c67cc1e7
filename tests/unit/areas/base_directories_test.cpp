/*
 * Derives a user's base directories from an environment lookup, the text of a user-dirs file, the
 * executable's directory and the current directory, and checks the result field by field. The
 * environment and the file text are plain arguments, so the expected values do not depend on the
 * machine. Usable explicit values win, home supplies defaults, and unusable values are passed over
 * without an error.
 */
#include <gtest/gtest.h>

#include <map>

#include "sash/areas/base_directories.hpp"

namespace {

// The lambda owns the map, so the lookup stays valid after this call returns. A name that is not
// in the map gives nullopt, which keeps an unset variable apart from one set to an empty string.
sash::EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    // This map's find takes no string_view, hence the copy into a string.
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(BaseDirectories, DefaultsFollowHome) {
  const auto d = sash::base_directories_from(environment({{"HOME", "/home/ada"}}), "", "/opt/app", "/work");
  EXPECT_EQ(d.home, "/home/ada");
  EXPECT_EQ(d.data, "/home/ada/.local/share");
  EXPECT_EQ(d.config, "/home/ada/.config");
  EXPECT_EQ(d.cache, "/home/ada/.cache");
  EXPECT_EQ(d.state, "/home/ada/.local/state");
  EXPECT_EQ(d.bin, "/home/ada/.local/bin");
  // The runtime directory has no default under home; without its variable it stays unset.
  EXPECT_FALSE(d.runtime.has_value());
  EXPECT_EQ(d.temp, "/tmp");
  EXPECT_EQ(d.user.at("desktop"), "/home/ada/Desktop");
  // With no user-dirs text the desktop is the only user directory that gets a default.
  EXPECT_EQ(d.user.size(), 1u);
  EXPECT_EQ(d.executable_dir, "/opt/app");
  EXPECT_EQ(d.current, "/work");
}

TEST(BaseDirectories, AbsoluteXdgValuesWinAndRelativeOnesAreIgnored) {
  const auto d = sash::base_directories_from(
      environment({{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "relative/config"},
                   {"XDG_CACHE_HOME", ""}, {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"TMPDIR", "/var/tmp"}}),
      "", "", "");
  EXPECT_EQ(d.data, "/data");
  EXPECT_EQ(d.config, "/home/ada/.config");
  // An empty value counts as unset, just as a relative one does.
  EXPECT_EQ(d.cache, "/home/ada/.cache");
  EXPECT_EQ(d.runtime, std::optional<std::string>("/run/user/1000"));
  EXPECT_EQ(d.temp, "/var/tmp");
}

TEST(BaseDirectories, WithoutHomeOnlyExplicitDirectoriesAreKnown) {
  const auto d = sash::base_directories_from(environment({{"XDG_CACHE_HOME", "/c"}}), "", "", "");
  EXPECT_EQ(d.home, "");
  // Without a home the default is left empty instead of becoming a path such as /.local/share.
  EXPECT_EQ(d.data, "");
  EXPECT_EQ(d.cache, "/c");
  EXPECT_TRUE(d.user.empty());
}

TEST(BaseDirectories, UserDirsFileIsRead) {
  // Covers a CRLF line end, blanks around the name and the equals sign, and escaped quotes inside
  // a value. Some keys are renamed on the way: MUSIC becomes audio and PICTURES becomes picture.
  // An unknown name is dropped.
  const char* file =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\r\n"
      "  XDG_MUSIC_DIR = \"/media/music\"\n"
      "XDG_PICTURES_DIR=\"$HOME/My \\\"Pictures\\\"\"\n"
      "XDG_VIDEOS_DIR=\"videos\"\n"           // relative: ignored
      "XDG_UNKNOWN_DIR=\"$HOME/x\"\n"
      "XDG_TEMPLATES_DIR=$HOME/unquoted\n";  // not quoted: ignored
  const auto d = sash::base_directories_from(environment({{"HOME", "/home/ada"}}), file, "", "");
  EXPECT_EQ(d.user, (std::map<std::string, std::string, std::less<>>{
                        {"desktop", "/home/ada/Schreibtisch"},
                        {"download", "/home/ada/Downloads"},
                        {"audio", "/media/music"},
                        {"picture", "/home/ada/My \"Pictures\""},
                    }));
}

}  // namespace
