/*
 * Runs asset_key over a table of paths and compares each result with the expected key.
 */
#include "sash/assets/asset_key.hpp"

#include <gtest/gtest.h>

namespace sash {
namespace {

TEST(AssetKey, NormalisesSeparatorsAndKeepsParentSegments) {
  // Backslashes count as separators, and empty and "." segments vanish, so
  // "//assets//./framework.svg/" becomes "/assets/framework.svg". A percent sign is ordinary text
  // here.
  const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"", "/"},
      {".", "/"},
      {"///", "/"},
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"assets/framework.svg", "/assets/framework.svg"},
      {"assets\\framework.svg", "/assets/framework.svg"},
      {"//assets//./framework.svg/", "/assets/framework.svg"},
      {"./a/./b", "/a/b"},
      {"assets/../main.js", "/assets/../main.js"},
      {"..", "/.."},
      {"...", "/..."},
      {"C:\\web\\main.js", "/C:/web/main.js"},
      {"a b/%41", "/a b/%41"},
  };
  for (const auto& c : cases) EXPECT_EQ(asset_key(c.path), c.key) << "path: " << c.path;
}

}  // namespace
}  // namespace sash
