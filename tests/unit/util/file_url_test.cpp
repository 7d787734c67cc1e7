// Which dropped URLs name files of this machine, and as what path.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sash/util/file_url.hpp"

namespace sash {
namespace {

TEST(LocalFilePath, OnlyFilesOfThisMachineHaveAPath) {
  const std::optional<std::string> none;
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"file:///home/ada/notes.txt", "/home/ada/notes.txt"},
      {"file://localhost/home/ada/notes.txt", "/home/ada/notes.txt"},
      {"file://LOCALHOST/p", "/p"},
      {"file:/p", "/p"},
      {"FILE:///p", "/p"},
      {"file:///", "/"},
      {"file:///a%20b/%C3%A9t%C3%A9", "/a b/\xC3\xA9t\xC3\xA9"},
      {"file:///bytes%FF", "/bytes\xEF\xBF\xBD"},  // not UTF-8: U+FFFD, the rest kept
      {"file:///a/../b", "/b"},
      // Files of other machines, and things that are no local file.
      {"file://otherhost/p", none},
      {"file://otherhost.example/home/ada/notes.txt", none},
      {"file://127.0.0.1/p", none},
      {"file://[::1]/p", none},
      {"file://localhost.localdomain/p", none},
      {"https://example.com/p", none},
      {"sash://localhost/p", none},
      {"/p", none},
      {"", none},
      {"file:///a%2Fb", none},
      {"file:///a%2fb", none},
      {"file:///a%00b", none},
      {"file:///p?x=1", none},
      {"file:///p#part", none},
  };
  for (const auto& [url, path] : cases) EXPECT_EQ(local_file_path(url), path) << url;
}

}  // namespace
}  // namespace sash
