// The web directory as it is shipped: ASCII, CR LF line ends, two-space
// indentation, the exact sizes the build compresses, and the table made from it.
#include <gtest/gtest.h>

#include <regex>

#include "sash/assets/asset_source.hpp"
#include "sash/generated.hpp"
#include "sash/assets/mime.hpp"
#include "reference_hash.hpp"
#include "test_support.hpp"

namespace sash {
namespace {

struct WebFile {
  const char* key;
  std::size_t size;
  const char* media_type;
  bool line_ends;  // false: one line with no line end
};

// Sizes as this repository ships the files; a change to a file changes them on purpose.
constexpr WebFile kFiles[] = {
    {"/assets/framework.svg", 797, "image/svg+xml", true},
    {"/assets/javascript.svg", 501, "image/svg+xml", false},
    {"/index.html", 1075, "text/html", true},
    {"/main.js", 566, "text/javascript", true},
    {"/styles.css", 1797, "text/css", true},
};

// A file that can't be opened reads as an empty string, so for a missing file it is the size check
// below that fails.
std::string read_text(const char* key) { return std::string(as_text(test::read_file_bytes(test::web_dir() + key))); }

TEST(WebFiles, AsciiWithCrLfLineEndsAndExactSizes) {
  for (const WebFile& file : kFiles) {
    const std::string text = read_text(file.key);
    EXPECT_EQ(text.size(), file.size) << file.key;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = text[i];
      // A fatal check ends the test at the first bad byte rather than reporting a failure for each
      // one after it.
      ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f)) << file.key << " byte " << i;
      if (c == '\r') ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << file.key << " bare CR at " << i;
      // Together with the check above, this lets CR and LF through only as a pair, in that order;
      // the bounds tests keep i + 1 and i - 1 inside the text.
      if (c == '\n') ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << file.key << " bare LF at " << i;
    }
    if (file.line_ends) {
      EXPECT_TRUE(text.ends_with("\r\n")) << file.key;
    } else {
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << file.key;
    }
  }
}

TEST(WebFiles, TwoSpaceIndentation) {
  for (const char* key : {"/index.html", "/styles.css", "/main.js", "/assets/framework.svg"}) {
    const std::string text = read_text(key);
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size(); ++line) {
      // The last line may have no line end; it is checked all the same.
      const std::size_t end = std::min(text.find("\r\n", at), text.size());
      const std::string_view row(text.data() + at, end - at);
      const std::size_t indent = row.find_first_not_of(' ');
      // An empty row, or one of spaces alone, has no first non-space character and is not judged.
      if (indent != std::string_view::npos) EXPECT_EQ(indent % 2, 0u) << key << " line " << line;
      // Steps over the CR LF. After a last line with no line end this is two past the size, which
      // ends the loop as well.
      at = end + 2;
    }
  }
}

// Looks for each fragment by itself, so their order isn't checked, but the text must match to the
// byte. The ids tie the two files together: greet-form in the page is what main.js looks up as
// #greet-form.
TEST(WebFiles, PageNamesWhatTheScriptAndTheTableServe) {
  const std::string page = read_text("/index.html");
  for (const char* part :
       {"<!doctype html>\r\n<html lang=\"en\">", "<meta charset=\"UTF-8\" />", "<link rel=\"stylesheet\" href=\"styles.css\" />",
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />", "<title>Sash App</title>",
        "<script type=\"module\" src=\"/main.js\" defer></script>", "<main class=\"container\">",
        "<h1>Welcome to Sash</h1>", "<div class=\"row\">",
        "<img src=\"/assets/framework.svg\" class=\"logo framework\" alt=\"Sash logo\" />",
        "<img src=\"/assets/javascript.svg\" class=\"logo vanilla\" alt=\"JavaScript logo\" />",
        "<p>Click on the Sash logo to learn more about the framework</p>",
        "<form class=\"row\" id=\"greet-form\">", "<input id=\"greet-input\" placeholder=\"Enter a name...\" />",
        "<button type=\"submit\">Greet</button>", "<p id=\"greet-msg\"></p>"})
    EXPECT_NE(page.find(part), std::string::npos) << part;

  const std::string script = read_text("/main.js");
  for (const char* part : {"const { invoke } = window.__SASH__.core;", "let greetInputEl;", "let greetMsgEl;",
                           "async function greet() {", "invoke(\"greet\", { name: greetInputEl.value })",
                           "greetMsgEl.textContent =", "\"DOMContentLoaded\"", "document.querySelector(\"#greet-form\")",
                           "e.preventDefault();"})
    EXPECT_NE(script.find(part), std::string::npos) << part;
}

TEST(WebFiles, StyleRulesInOrder) {
  const std::string css = read_text("/styles.css");
  std::vector<std::string> selectors;
  // A selector is whatever stands before a { back to the last brace or semicolon. That also
  // reaches inside the @media block: its own line is one match, and the :root after it is the
  // next.
  const std::regex rule(R"(([^{};]+)\{)");
  for (auto it = std::sregex_iterator(css.begin(), css.end(), rule); it != std::sregex_iterator(); ++it) {
    // The match starts with the line end after the previous rule, so runs of white space become
    // one space, and the next step drops the one left at either end: "\r\n\r\n.logo " becomes
    // ".logo".
    std::string selector = std::regex_replace((*it)[1].str(), std::regex(R"(\s+)"), " ");
    selectors.push_back(std::regex_replace(selector, std::regex(R"(^ | $)"), ""));
  }
  // File order, with repeats kept: :root, a:hover, "input, button" and button:active come again
  // after the @media line.
  EXPECT_EQ(selectors, (std::vector<std::string>{
                           ".logo.vanilla:hover", ":root", ".container", ".logo", ".logo.framework:hover", ".row", "a",
                           "a:hover", "h1", "input, button", "button", "button:hover", "button:active", "input, button",
                           "#greet-input", "@media (prefers-color-scheme: dark)", ":root", "a:hover", "input, button",
                           "button:active"}));
  for (const char* declaration :
       {"filter: drop-shadow(0 0 2em #ffe21c);", "font-family: Inter, Avenir, Helvetica, Arial, sans-serif;",
        "-webkit-text-size-adjust: 100%;", "filter: drop-shadow(0 0 2em #24c8db);",
        "box-shadow: 0 2px 2px rgba(0, 0, 0, 0.2);", "background-color: #0f0f0f98;", "background-color: #0f0f0f69;"})
    EXPECT_NE(css.find(declaration), std::string::npos) << declaration;
}

TEST(WebFiles, ReferenceHashMatchesPublishedVectors) {
  const auto hex = [](const std::array<std::uint8_t, 32>& digest) {
    std::string out;
    for (std::uint8_t b : digest) out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
    return out;
  };
  EXPECT_EQ(hex(test::reference_sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(test::reference_sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // At 56 bytes this message leaves no room for its length in the first block, so it tests the
  // two-block path that the shorter ones don't reach.
  EXPECT_EQ(hex(test::reference_sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Lengths 0 to 6 cover each remainder by 3, and so no padding, one '=' and two.
  const struct {
    const char* in;
    const char* out;
  } base64[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : base64) EXPECT_EQ(test::reference_base64(c.in), c.out);
}

TEST(WebFiles, TheTableHoldsEachFileOnceAsOneBrotliStream) {
  const AssetTable& table = generated::asset_table();
  // Fatal, because the loop below indexes the table with positions in kFiles; that also requires
  // kFiles to be in the table's order.
  ASSERT_EQ(table.entries().size(), std::size(kFiles));
  const AssetSource source(table);
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    const AssetEntry& entry = table.entries()[i];
    EXPECT_EQ(entry.key, kFiles[i].key);
    EXPECT_EQ(source.get(entry.key), test::read_file_bytes(test::web_dir() + kFiles[i].key)) << entry.key;
    // Stream header: bit 0 set and the next three bits 5 mean a window of 17 + 5 = 22 bits.
    ASSERT_FALSE(entry.brotli.empty());
    // The mask drops the high four bits, which the rule above says nothing about: 1 + (5 << 1) =
    // 11 = 0x0b.
    EXPECT_EQ(entry.brotli[0] & 0x0f, 0x0b) << entry.key;
    EXPECT_LT(entry.brotli.size(), kFiles[i].size) << entry.key;
    // Compares addresses: a lookup must give the table's own entry, not one equal to it.
    EXPECT_EQ(table.find(entry.key), &entry);
  }
}

TEST(WebFiles, OneScriptHashOfTheStoredScript) {
  const AssetTable& table = generated::asset_table();
  ASSERT_EQ(table.hashes().size(), 1u);
  const HashRecord& record = table.hashes()[0];
  EXPECT_EQ(record.kind, HashKind::script);
  // The opening quote and sha256- make 8, the Base64 of 32 bytes 44, and the closing quote 1: 53.
  EXPECT_EQ(record.text.size(), 53u);
  EXPECT_EQ(record.text, test::reference_hash_source(as_text(test::read_file_bytes(test::web_dir() + "/main.js"))));
  // The page has no list of its own, yet hashes_for still gives one hash for it.
  EXPECT_EQ(table.page_hashes("/index.html"), nullptr);
  EXPECT_EQ(AssetSource(table).hashes_for("/index.html").size(), 1u);
}

TEST(WebFiles, MediaTypesOfTheFiveFiles) {
  const AssetSource source(generated::asset_table());
  for (const WebFile& file : kFiles) {
    const Bytes bytes = *source.get(file.key);
    // Keys start with a slash, which is cut off to make the name. The name matters: four of the
    // files sniff as nothing below and must still get their type here.
    EXPECT_EQ(media_type(bytes, std::string_view(file.key).substr(1)), file.media_type) << file.key;
    const auto sniffed = sniff_media_type(bytes);
    // Only the page is recognised by content, and none of the files by a binary signature.
    EXPECT_EQ(sniffed, std::string_view(file.key) == "/index.html" ? std::optional<std::string_view>("text/html")
                                                                   : std::nullopt)
        << file.key;
  }
}

}  // namespace
}  // namespace sash
