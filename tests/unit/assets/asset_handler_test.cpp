/*
 * Sends addresses to a handler that answers from a table of packed files, and checks status,
 * headers, body and log records together. An address is reduced to a path, looked up as a key and,
 * when that misses, tried under page names down to the index page; an error results only if that
 * is missing too. Tests on the generated table cover the files the build supplies, while small
 * tables made in place set up a missing index, nested pages, invalid text and damaged data. Random
 * addresses at the end check that the lookup holds for arbitrary bytes.
 */
#include "sash/assets/asset_handler.hpp"
#include "sash/assets/mime.hpp"

#include <gtest/gtest.h>

#include <random>

#include "sash/generated.hpp"
#include "test_support.hpp"

namespace sash {
namespace {

using test::OwnedTable;

constexpr const char* kOrigin = "http://app.vornaset.com";

// Level and text are compared together, and a vector of records also fixes the order in which they
// were logged.
struct Record {
  LogLevel level;
  std::string message;
  friend bool operator==(const Record&, const Record&) = default;
};

// The sink holds a pointer to this recorder, so the recorder must stay where it is and outlive
// every handler given the sink. That is why tests declare it before the handler.
struct Recorder {
  std::vector<Record> records;
  LogSink sink() {
    return [this](LogLevel level, const std::string& message) { records.push_back({level, message}); };
  }
};

Record debug(std::string message) { return {LogLevel::debug, std::move(message)}; }

// Builds the fixed part of a fallback message; callers append the key being tried. Both are
// written without the leading slash.
std::string fallbacks(const std::string& path) { return "Asset `" + path + "` not found; fallback to "; }

TEST(PrivateOriginHandler, AnswersEveryEdgeCaseFromTheWebDirectory) {
  // A record is logged for each fallback tried, including the one that succeeds. "index" therefore
  // leaves one record, as index.html is its first candidate, while "Styles.css" leaves three: the
  // name with .html, the name as a folder with index.html, and finally the index page. An empty
  // path goes straight to the index page and logs nothing.
  const struct {
    const char* address;
    const char* media_type;
    const char* served_key;
    std::vector<Record> records;
  } cases[] = {
      {"sash://localhost", "text/html", "/index.html", {}},
      {"sash://localhost/", "text/html", "/index.html", {}},
      {"sash://localhost/index.html", "text/html", "/index.html", {}},
      {"sash://localhost/index.html?x=1#top", "text/html", "/index.html", {}},
      {"sash://localhost/main.js", "text/javascript", "/main.js", {}},
      {"sash://localhost/main.js#?", "text/javascript", "/main.js", {}},
      {"sash://localhost/styles.css", "text/css", "/styles.css", {}},
      {"sash://localhost/styles.css/", "text/css", "/styles.css", {}},
      {"sash://localhost/assets/framework.svg", "image/svg+xml", "/assets/framework.svg", {}},
      {"sash://localhost/assets/javascript.svg", "image/svg+xml", "/assets/javascript.svg", {}},
      // Decoding comes before the key is made, so an encoded slash separates segments.
      {"sash://localhost/assets%2Fjavascript.svg", "image/svg+xml", "/assets/javascript.svg", {}},
      {"sash://localhost/%6Dain.js", "text/javascript", "/main.js", {}},
      {"sash://localhost/assets\\framework.svg", "image/svg+xml", "/assets/framework.svg", {}},
      {"sash://localhost//./main.js", "text/javascript", "/main.js", {}},
      {"sash://localhost/index", "text/html", "/index.html", {debug(fallbacks("index") + "index.html")}},
      // Keys are case-sensitive: the page answers, and it is sniffed as HTML.
      {"sash://localhost/Styles.css",
       "text/html",
       "/index.html",
       {debug(fallbacks("Styles.css") + "Styles.css.html"), debug(fallbacks("Styles.css") + "Styles.css/index.html"),
        debug(fallbacks("Styles.css") + "index.html")}},
      {"sash://localhost/assets/",
       "text/html",
       "/index.html",
       {debug(fallbacks("assets") + "assets.html"), debug(fallbacks("assets") + "assets/index.html"),
        debug(fallbacks("assets") + "index.html")}},
      // ".." is never resolved: it cannot climb out of a key into another one.
      {"sash://localhost/assets%2F..%2Fmain.js",
       "text/html",
       "/index.html",
       {debug(fallbacks("assets/../main.js") + "assets/../main.js.html"),
        debug(fallbacks("assets/../main.js") + "assets/../main.js/index.html"),
        debug(fallbacks("assets/../main.js") + "index.html")}},
      {"sash://localhost/../main.js", "text/html", "/index.html",
       {debug(fallbacks("../main.js") + "../main.js.html"), debug(fallbacks("../main.js") + "../main.js/index.html"),
        debug(fallbacks("../main.js") + "index.html")}},
      // The page's content is sniffed before the name's suffix is looked at.
      {"sash://localhost/nothing.png", "text/html", "/index.html",
       {debug(fallbacks("nothing.png") + "nothing.png.html"), debug(fallbacks("nothing.png") + "nothing.png/index.html"),
        debug(fallbacks("nothing.png") + "index.html")}},
      // The type follows the requested name, not the served key.
      {"sash://localhost/assets%2Fframework.svg%2F", "text/html", "/assets/framework.svg", {}},
      // Another host, or no private address at all: the request path is empty.
      {"sash://other/main.js", "text/html", "/index.html", {}},
      {"sash://localhost.evil/main.js", "text/html", "/index.html",
       {debug(fallbacks(".evil/main.js") + ".evil/main.js.html"),
        debug(fallbacks(".evil/main.js") + ".evil/main.js/index.html"),
        debug(fallbacks(".evil/main.js") + "index.html")}},
      {"http://app.vornaset.com/main.js", "text/html", "/index.html", {}},
      {"", "text/html", "/index.html", {}},
  };

  // Reads the same table directly, which gives the expected body without going through the
  // handler.
  const AssetSource source(generated::asset_table());
  for (const auto& c : cases) {
    // A fresh recorder for each address keeps earlier fallbacks out of the comparison.
    Recorder recorder;
    const PrivateOriginHandler handler(generated::asset_table(), kOrigin, recorder.sink());
    const HttpResponse response = handler.handle(HttpRequest{"GET", c.address, {}, {}});
    EXPECT_EQ(response.status, 200) << c.address;
    // The comparison includes header order, with the allowed origin first. The outer parentheses
    // keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(response.headers, (Headers{{"Access-Control-Allow-Origin", kOrigin}, {"Content-Type", c.media_type}}))
        << c.address;
    EXPECT_EQ(response.body, source.get(c.served_key)) << c.address;
    // The counts are checked separately because a failed EXPECT_TRUE on the lists would not show
    // how many records there were.
    EXPECT_EQ(recorder.records.size(), c.records.size()) << c.address;
    EXPECT_TRUE(recorder.records == c.records) << c.address;
  }
}

TEST(PrivateOriginHandler, TheFiveFilesHaveDistinctBodies) {
  // The table above names the served key by comparing bodies; that only works
  // while no two files are equal.
  const AssetSource source(generated::asset_table());
  const auto& entries = generated::asset_table().entries();
  // Starting k after i compares each pair once and no file with itself. Two entries that both
  // failed to unpack would also compare equal and be caught here.
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t k = i + 1; k < entries.size(); ++k)
      EXPECT_NE(source.get(entries[i].key), source.get(entries[k].key));
}

TEST(PrivateOriginHandler, EveryMethodGetsTheSameAnswer) {
  const PrivateOriginHandler handler(generated::asset_table(), kOrigin);
  const HttpResponse get = handler.handle(HttpRequest{"GET", "sash://localhost/main.js", {}, {}});
  for (const char* method : {"POST", "OPTIONS", "PUT", "DELETE", "BREW"}) {
    // A foreign Origin header and a body are added as well, so neither they nor the method may
    // influence the answer.
    const HttpResponse other = handler.handle(
        HttpRequest{method, "sash://localhost/main.js", {{"Origin", "http://elsewhere.example"}}, to_bytes("{}")});
    EXPECT_EQ(other.status, get.status) << method;
    EXPECT_EQ(other.headers, get.headers) << method;
    EXPECT_EQ(other.body, get.body) << method;
  }
  // Equal answers alone would also be seen if every request fell back to the index page; this
  // shows that the script itself was served.
  EXPECT_EQ(get.headers[1].second, "text/javascript");
}

// The origin given at construction comes back unchanged, even the literal "null", and also on an
// address that is answered by fallback.
TEST(PrivateOriginHandler, AllowsOnlyTheWindowOriginItWasMadeWith) {
  for (const char* origin : {"http://app.vornaset.com", "null", "http://sash.localhost", "http://127.0.0.1:8080"}) {
    const PrivateOriginHandler handler(generated::asset_table(), origin);
    for (const char* address : {"sash://localhost/", "sash://localhost/styles.css", "sash://localhost/nothing"}) {
      const HttpResponse response = handler.handle(address);
      // Stops the test before the index below could read past the end of a short header list.
      ASSERT_EQ(response.headers.size(), 2u);
      EXPECT_EQ(response.headers[0], (std::pair<std::string, std::string>{"Access-Control-Allow-Origin", origin}));
    }
  }
}

TEST(PrivateOriginHandler, WithoutAnIndexPageAMissingFileIsAnError) {
  const OwnedTable owned({OwnedTable::plain("/main.js", "const x = 1;\r\n")});
  Recorder recorder;
  const PrivateOriginHandler handler(owned.table(), kOrigin, recorder.sink());
  // The trailing slash is dropped, so the path is "docs" in the messages and in the error text.
  const HttpResponse response = handler.handle("sash://localhost/docs/");
  EXPECT_EQ(response.status, 500);
  // The error answer lists Content-Type first, the reverse of a successful one, and the comparison
  // depends on that order.
  EXPECT_EQ(response.headers, (Headers{{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", kOrigin}}));
  EXPECT_EQ(as_text(response.body), "asset not found: docs");
  // All three candidates are tried and logged before the single error record.
  const std::vector<Record> expected{debug(fallbacks("docs") + "docs.html"), debug(fallbacks("docs") + "docs/index.html"),
                                     debug(fallbacks("docs") + "index.html"), {LogLevel::error, "asset not found: docs"}};
  EXPECT_TRUE(recorder.records == expected);

  EXPECT_EQ(handler.handle("sash://localhost/main.js").status, 200);
  // An empty path is looked up as index.html, and that is the name the error reports.
  EXPECT_EQ(as_text(handler.handle("sash://localhost").body), "asset not found: index.html");
}

TEST(PrivateOriginHandler, FallsBackToPagesByName) {
  const OwnedTable owned({OwnedTable::plain("/about.html", "<p>about</p>"), OwnedTable::plain("/docs/index.html", "<p>docs</p>"),
                          OwnedTable::plain("/index.html", "<p>home</p>")});
  Recorder recorder;
  const PrivateOriginHandler handler(owned.table(), kOrigin, recorder.sink());
  EXPECT_EQ(as_text(handler.handle("sash://localhost/about").body), "<p>about</p>");
  EXPECT_EQ(as_text(handler.handle("sash://localhost/docs").body), "<p>docs</p>");
  EXPECT_EQ(as_text(handler.handle("sash://localhost/docs/").body), "<p>docs</p>");
  // "about" stops at its first candidate. Both spellings of "docs" miss docs.html and then find
  // docs/index.html, so the same pair appears twice.
  EXPECT_TRUE(recorder.records == (std::vector<Record>{debug(fallbacks("about") + "about.html"),
                                                         debug(fallbacks("docs") + "docs.html"),
                                                         debug(fallbacks("docs") + "docs/index.html"),
                                                         debug(fallbacks("docs") + "docs.html"),
                                                         debug(fallbacks("docs") + "docs/index.html")}));
}

TEST(PrivateOriginHandler, PagesGoOutAsValidUtf8AndOtherFilesByteForByte) {
  const std::string page = "<p>caf\xC3\xA9 \xFF\xFE end</p>";
  // The explicit length of 8 keeps the zero byte and what follows it; without it the string would
  // end after two bytes.
  const std::string data("\xFF\xFE\x00\x01 raw", 8);
  const OwnedTable owned({OwnedTable::plain("/data.bin", std::string_view(data.data(), data.size())),
                          OwnedTable::plain("/index.html", page)});
  const PrivateOriginHandler handler(owned.table(), kOrigin);
  // The valid pair C3 A9 is kept, while FF and FE are each replaced by U+FFFD, which is EF BF BD
  // in UTF-8. The same two bytes in data.bin must come back untouched.
  EXPECT_EQ(as_text(handler.handle("sash://localhost/").body), "<p>caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD end</p>");
  const HttpResponse binary = handler.handle("sash://localhost/data.bin");
  EXPECT_EQ(as_text(binary.body), data);
  EXPECT_EQ(binary.headers[1].second, "application/octet-stream");
}

TEST(PrivateOriginHandler, ADamagedFileIsTreatedAsMissing) {
  Bytes damaged = test::brotli(to_bytes("const x = 1;\r\n"));
  // Without its last byte the Brotli stream is incomplete and cannot be unpacked.
  damaged.pop_back();
  const OwnedTable owned({OwnedTable::plain("/index.html", "<p>home</p>"), {"/main.js", damaged}});
  Recorder recorder;
  const PrivateOriginHandler handler(owned.table(), kOrigin, recorder.sink());
  const HttpResponse response = handler.handle("sash://localhost/main.js");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(as_text(response.body), "<p>home</p>");
  // One record each for main.js.html, main.js/index.html and index.html, the same trail as for a
  // key that is not in the table.
  EXPECT_EQ(recorder.records.size(), 3u);
}

// The types the build decided are those the served bytes sniff as, for every
// address the lookup can reach them by (their own, a page's short forms, a
// fallback under another name, an SVG name).
TEST(PrivateOriginHandler, TheBuildsDecidedTypesAreThoseTheServedBytesSniffAs) {
  const PrivateOriginHandler handler(generated::asset_table(), kOrigin);
  for (const AssetEntry& entry : generated::asset_table().entries()) {
    // Keys begin with a slash and the address prefix below already ends in one, so it is cut off
    // here.
    const std::string path(entry.key.substr(1));
    for (const std::string& address : {path, path + "?q", std::string("no-such-file.svg"), std::string("nothing")}) {
      const HttpResponse response = handler.handle("sash://localhost/" + address);
      ASSERT_EQ(response.status, 200) << address;
      // The query is not part of the requested name. Without a "?" find returns npos, and substr
      // then keeps the whole address.
      const std::string requested = address.substr(0, address.find('?'));
      EXPECT_EQ(response.headers.at(1).second, media_type(response.body, requested)) << entry.key << " " << address;
    }
  }
}

TEST(PrivateOriginHandler, AnyBytesAsAnAddressGetAFileOfTheTable) {
  const AssetSource source(generated::asset_table());
  std::vector<Bytes> files;
  // Unpacks every file once up front, so each random answer needs only a search. The dereference
  // relies on every generated entry being readable.
  for (const AssetEntry& entry : generated::asset_table().entries()) files.push_back(*source.get(entry.key));

  const PrivateOriginHandler handler(generated::asset_table(), kOrigin);
  // The fixed seed gives the same addresses on every run, so a failure can be repeated.
  std::mt19937 random(20240611);
  // Favours characters that matter in addresses, such as slashes, dots and percent signs, plus one
  // valid UTF-8 pair and bytes that are invalid on their own.
  const std::string alphabet = "/\\.%?#:;@&=+$,-_~!*'()[] aZ09\xC3\xA9\xFF\x80\t\r\n";
  for (int i = 0; i < 3000; ++i) {
    std::string tail(random() % 40, '\0');
    // Odd rounds use arbitrary bytes and even rounds draw from the alphabet; a tail has 0 to 39 of
    // them.
    for (char& c : tail)
      c = (i % 2) ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    // The tail is tried as a path, as a whole address and attached directly to the host name,
    // which makes 9000 requests in all.
    for (const std::string address : {"sash://localhost/" + tail, tail, "sash://localhost" + tail}) {
      const HttpResponse response = handler.handle(address);
      ASSERT_EQ(response.status, 200);
      ASSERT_EQ(response.headers.size(), 2u);
      // Whatever the address, the body must equal one whole file of the table. ASSERT ends the
      // test at the first mismatch instead of reporting thousands.
      ASSERT_NE(std::find(files.begin(), files.end(), response.body), files.end());
    }
  }
}

}  // namespace
}  // namespace sash
