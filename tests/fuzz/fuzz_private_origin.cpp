// The private origin: any page can ask sash://localhost for any address, and
// the answer may only ever be a file of the compiled-in table.
//
// Input: the address, as the engine would hand it to the handler.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "sash/assets/asset_handler.hpp"
#include "sash/assets/mime.hpp"
#include "sash/assets/asset_key.hpp"
#include "sash/assets/private_origin.hpp"

namespace {

using sash::Bytes;
using sash::HttpResponse;

constexpr std::string_view kWindowOrigin = "http://app.vornaset.com";

sash::Bytes brotli(std::string_view plain) {
  Bytes out(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()),
                        &size, out.data());
  out.resize(size);
  return out;
}

// A small web directory, compressed the way the generator does it. Keys are
// kept sorted by the map, as the table's index needs them.
class Site {
 public:
  explicit Site(bool with_index) {
    const std::pair<std::string_view, std::string_view> files[] = {
        {"/index.html", "<!doctype html><title>Sash App</title><h1>Welcome to Sash</h1>"},
        {"/main.js", "console.log('main');"},
        {"/assets/a b.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        {"/dir/index.html", "<!doctype html><p>dir</p>"},
        {"/page.html", "<!doctype html><p>page</p>"},
        {"/img.png", std::string_view("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"/\xC3\xA9t\xC3\xA9.txt", "summer"},
    };
    for (const auto& [key, text] : files) {
      if (key == "/index.html" && !with_index) continue;
      plain_.emplace(key, sash::to_bytes(text));
      streams_.emplace(key, brotli(text));
    }
    // A damaged stream: never served, so a request for it falls back.
    streams_.emplace("/broken.js", sash::to_bytes("not brotli at all"));
    for (const auto& [key, stream] : streams_) {
      auto plain = plain_.find(key);
      // As the build records it: the type its content sniffs as.
      const std::string_view sniffed =
          plain == plain_.end() ? std::string_view() : sash::asset_sniffed_type(key, plain->second);
      entries_.push_back({key, stream, sniffed});
    }
    table_ = sash::AssetTable(entries_, {}, {});
  }
  Site(const Site&) = delete;

  const sash::AssetTable& table() const { return table_; }
  const std::map<std::string, Bytes>& files() const { return plain_; }
  bool has_index() const { return plain_.contains("/index.html"); }

 private:
  std::map<std::string, Bytes> plain_;    // what may be served, by key
  std::map<std::string, Bytes> streams_;  // what the table holds
  std::vector<sash::AssetEntry> entries_;
  sash::AssetTable table_{{}, {}, {}};
};

const std::string* header(const HttpResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers)
    if (key == name) return &value;
  return nullptr;
}

// A key is "/" and segments without empty, "." or backslash parts.
void check_key(const std::string& key) {
  FUZZ_CHECK(key.starts_with('/'), key);
  FUZZ_CHECK(key.find('\\') == std::string::npos && key.find("//") == std::string::npos, key);
  FUZZ_CHECK(key.find("/./") == std::string::npos && !key.ends_with("/.") && (key == "/" || !key.ends_with('/')), key);
  FUZZ_CHECK(sash::asset_key(key) == key, key);
}

struct Record {
  sash::LogLevel level;
  std::string message;
};

void check_site(const Site& site, std::string_view address) {
  std::vector<Record> records;
  const sash::PrivateOriginHandler handler(site.table(), std::string(kWindowOrigin),
                                           [&](sash::LogLevel level, const std::string& message) {
                                             records.push_back({level, message});
                                           });
  const HttpResponse response = handler.handle(address);

  FUZZ_CHECK(response.headers.size() == 2);
  const std::string* allow = header(response, "Access-Control-Allow-Origin");
  const std::string* type = header(response, "Content-Type");
  FUZZ_CHECK(allow && *allow == kWindowOrigin && type && !type->empty());

  const sash::Bytes* served = nullptr;
  for (const auto& [key, bytes] : site.files())
    if (bytes == response.body) served = &bytes;
  if (response.status == 200) {
    FUZZ_CHECK(served != nullptr, "served bytes that are no file of the table");
    for (const Record& r : records) FUZZ_CHECK(r.level == sash::LogLevel::debug, r.message);
  } else {
    FUZZ_CHECK(response.status == 500 && !site.has_index(), std::to_string(response.status));
    FUZZ_CHECK(*type == "text/plain");
    FUZZ_CHECK(sash::as_text(response.body).starts_with("asset not found: "));
    FUZZ_CHECK(!records.empty() && records.back().level == sash::LogLevel::error &&
               records.back().message == sash::as_text(response.body));
  }
  // Nothing is cached or kept: the same address gets the same answer.
  const HttpResponse again = handler.handle(address);
  FUZZ_CHECK(again.status == response.status && again.body == response.body && again.headers == response.headers);

  // The fallback chain: the first candidate the table can serve is served.
  const sash::AssetSource source(site.table());
  std::vector<std::string> lines;
  const sash::LogSink log = [&](sash::LogLevel, const std::string& message) { lines.push_back(message); };
  const sash::AssetLookup lookup = sash::resolve_asset(source, sash::request_path(address, "sash"), log);
  const std::string candidates[] = {lookup.path, lookup.path + ".html", lookup.path + "/index.html", "index.html"};
  std::size_t first = std::size(candidates);
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    const std::string key = sash::asset_key(candidates[i]);
    check_key(key);
    if (site.files().contains(key)) {
      first = i;
      break;
    }
  }
  FUZZ_CHECK(lookup.response.has_value() == (first < std::size(candidates)));
  if (lookup.response) {
    const std::string key = sash::asset_key(candidates[first]);
    FUZZ_CHECK(lookup.response->served_key == key, lookup.response->served_key + " instead of " + key);
    FUZZ_CHECK(lookup.response->body == site.files().at(key));
    FUZZ_CHECK(response.status == 200 && response.body == lookup.response->body);
  }
  const std::size_t misses = std::min(first, std::size(candidates) - 1);
  FUZZ_CHECK(lines.size() == misses, std::to_string(lines.size()) + " records for " + std::to_string(misses) + " misses");
  for (std::size_t i = 0; i < lines.size(); ++i)
    FUZZ_CHECK(lines[i] == "Asset `" + lookup.path + "` not found; fallback to " + candidates[i + 1], lines[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Site with_index(true), without_index(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  check_key(sash::asset_key(text));
  for (const Site* site : {&with_index, &without_index}) {
    check_site(*site, text);
    // Each file is found by its own address, whatever query or fragment follows.
    const std::string tail = "?" + std::string(text);
    for (const auto& [key, bytes] : site->files()) {
      const HttpResponse response = sash::PrivateOriginHandler(site->table(), std::string(kWindowOrigin))
                                        .handle("sash://localhost" + key + tail);
      FUZZ_CHECK(response.status == 200 && response.body == bytes, key + tail);
    }
  }

  // The WebView2 form of the private host always becomes the custom scheme.
  const std::string rewritten = sash::rewrite_private_prefix(text, "http", "sash");
  FUZZ_CHECK(rewritten.find("http://sash.") == std::string::npos, rewritten);
  FUZZ_CHECK(sash::rewrite_private_prefix(rewritten, "http", "sash") == rewritten, rewritten);
  check_site(with_index, rewritten);
  return 0;
}
