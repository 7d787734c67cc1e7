// Helpers shared by the asset tests: the web directory on disk and small
// asset tables built by hand.
#pragma once

#include <brotli/encode.h>

#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "sash/assets/asset_table.hpp"
#include "sash/assets/mime.hpp"
#include "sash/bytes.hpp"

namespace sash::test {

inline std::string web_dir() { return std::string(SOURCE_ROOT) + "/src"; }

inline Bytes read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes brotli(const Bytes& plain) {
  Bytes out(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(), plain.data(), &size, out.data());
  out.resize(size);
  return out;
}

// An asset table that owns its data. Keys must be given in ascending order.
class OwnedTable {
 public:
  struct File {
    std::string key;
    Bytes stream;         // stored as given: may be deliberately damaged
    std::string sniffed;  // as the build would record it
  };

  explicit OwnedTable(std::vector<File> files, std::vector<HashRecord> hashes = {},
                      std::vector<std::pair<std::string, std::vector<HashRecord>>> pages = {})
      : files_(std::move(files)), hashes_(std::move(hashes)), page_lists_(std::move(pages)) {
    for (const File& f : files_) entries_.push_back({f.key, f.stream, f.sniffed});
    for (const auto& [key, list] : page_lists_) pages_.push_back({key, list});
    table_ = AssetTable(entries_, hashes_, pages_);
  }
  OwnedTable(const OwnedTable&) = delete;

  const AssetTable& table() const { return table_; }

  static File plain(std::string key, std::string_view text) {
    const Bytes bytes = to_bytes(text);
    std::string sniffed(asset_sniffed_type(key, bytes));
    return {std::move(key), brotli(bytes), std::move(sniffed)};
  }

 private:
  std::vector<File> files_;
  std::vector<HashRecord> hashes_;
  std::vector<std::pair<std::string, std::vector<HashRecord>>> page_lists_;
  std::vector<AssetEntry> entries_;
  std::vector<PageHashes> pages_;
  AssetTable table_{{}, {}, {}};
};

}  // namespace sash::test
