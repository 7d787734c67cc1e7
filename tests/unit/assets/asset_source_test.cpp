/*
 * Checks how AssetSource turns table entries back into file contents and which hashes it reports
 * for a page. The generated table is compared with the files of the web directory, while small
 * OwnedTables supply large, damaged or truncated Brotli streams. A stream that cannot be decoded
 * completely and exactly has to look the same to the caller as a key that does not exist: an empty
 * optional.
 */
#include "sash/assets/asset_source.hpp"

#include <gtest/gtest.h>

#include <random>

#include "sash/generated.hpp"
#include "test_support.hpp"

namespace sash {
namespace {

using test::OwnedTable;

TEST(AssetSource, GetDecodesEveryFileOfTheWebDirectory) {
  const AssetSource source(generated::asset_table());
  for (const char* key : {"/index.html", "/main.js", "/styles.css", "/assets/framework.svg", "/assets/javascript.svg"}) {
    const auto bytes = source.get(key);
    ASSERT_TRUE(bytes) << key;
    // The file is read from disk when the test runs, so a web file edited after the table was
    // generated fails here.
    EXPECT_EQ(*bytes, test::read_file_bytes(test::web_dir() + key)) << key;
  }
}

TEST(AssetSource, GetFindsOnlyExactKeys) {
  const AssetSource source(generated::asset_table());
  // Near misses: a missing or extra slash, other letter case, a trailing space, a directory and a
  // name without its suffix. The source itself tries no alternatives.
  for (const char* key : {"", "/", "index.html", "/INDEX.HTML", "/index.html/", "/main.js ", "/assets", "/main"})
    EXPECT_FALSE(source.get(key)) << key;
}

TEST(AssetSource, EachCallReturnsAFreshCopy) {
  const AssetSource source(generated::asset_table());
  auto first = source.get("/main.js");
  ASSERT_TRUE(first);
  (*first)[0] = '!';
  // The script starts with 'c'. Seeing it again shows that the '!' written above went into the
  // caller's copy and not into shared storage.
  EXPECT_EQ(source.get("/main.js")->at(0), 'c');
}

TEST(AssetSource, DecodesFilesLargerThanOneChunkBothWays) {
  // Pseudo-random bytes do not compress, so the stream itself spans many chunks too.
  std::mt19937 random(7);
  Bytes big(100'000);
  for (auto& b : big) b = static_cast<std::uint8_t>(random());
  const Bytes repetitive(300'000, 'x');  // compresses to a few bytes and expands far beyond 4096
  const OwnedTable owned({{"/big.bin", test::brotli(big)}, {"/x.txt", test::brotli(repetitive)}});
  const AssetSource source(owned.table());
  EXPECT_EQ(source.get("/big.bin"), big);
  EXPECT_EQ(source.get("/x.txt"), repetitive);
}

TEST(AssetSource, DamagedStreamsCountAsMissing) {
  const Bytes plain = to_bytes("body { color: #0f0f0f; }\r\n");
  const Bytes good = test::brotli(plain);
  // A complete stream followed by one more byte is rejected too, so the decoder has to end exactly
  // where the data ends.
  Bytes trailing = good;
  trailing.push_back(0);
  Bytes bad_window = good;
  bad_window[0] = 0x11;  // the one reserved window-size code
  const OwnedTable owned({{"/bad-window", bad_window},
                          {"/empty", {}},
                          {"/good", good},
                          {"/not-brotli", to_bytes("plain text, not a stream")},
                          {"/trailing", trailing}});
  const AssetSource source(owned.table());
  // The undamaged stream must decode, otherwise the failures below would prove nothing.
  EXPECT_EQ(source.get("/good"), plain);
  for (const char* key : {"/bad-window", "/empty", "/not-brotli", "/trailing"}) EXPECT_FALSE(source.get(key)) << key;
}

TEST(AssetSource, EveryTruncatedStreamCountsAsMissing) {
  const Bytes good = test::brotli(test::read_file_bytes(test::web_dir() + "/styles.css"));
  // Runs over every proper prefix, from no bytes to all but the last one.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(brotli_decompress(std::span(good).first(size), good.size())) << "first " << size << " bytes";
  }
}

TEST(AssetSource, PageHashesFollowTheTableWideList) {
  const HashRecord script{HashKind::script, "'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='"};
  const HashRecord style{HashKind::style, "'sha256-BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB='"};
  const HashRecord inline_script{HashKind::script, "'sha256-CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC='"};
  // The second argument holds the hashes for all pages, the third those of single pages by key.
  const OwnedTable owned({OwnedTable::plain("/index.html", "<p>")}, {script, style},
                         {{"/index.html", {inline_script}}});
  const AssetSource source(owned.table());
  const auto texts = [](const std::vector<HashRecord>& records) {
    std::vector<std::string_view> out;
    for (const auto& r : records) out.push_back(r.text);
    return out;
  };
  // The table-wide hashes come first, in table order, then the page's own. A page without an entry
  // of its own gets just the first two.
  EXPECT_EQ(texts(source.hashes_for("/index.html")),
            (std::vector<std::string_view>{script.text, style.text, inline_script.text}));
  EXPECT_EQ(texts(source.hashes_for("/other.html")), (std::vector<std::string_view>{script.text, style.text}));
  // The comparisons above look at the text alone, so the kind is checked separately.
  EXPECT_EQ(source.hashes_for("/index.html")[1].kind, HashKind::style);
}

}  // namespace
}  // namespace sash
