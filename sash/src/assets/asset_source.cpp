#include "sash/assets/asset_source.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace sash {
namespace {

constexpr std::size_t kChunk = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<Bytes> brotli_decompress(std::span<const std::uint8_t> stream, std::size_t capacity) {
  const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  Bytes out;
  out.reserve(capacity);
  std::uint8_t buffer[kChunk];
  std::size_t offset = 0;
  // Input is fed in bounded chunks so memory use per step does not depend on
  // the file's size; output is drained in chunks of the same size.
  for (;;) {
    const std::size_t chunk = std::min(kChunk, stream.size() - offset);
    const std::uint8_t* next_in = stream.data() + offset;
    std::size_t avail_in = chunk;
    BrotliDecoderResult result;
    do {
      std::uint8_t* next_out = buffer;
      std::size_t avail_out = kChunk;
      result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out,
                                             nullptr);
      out.insert(out.end(), buffer, next_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    offset += chunk - avail_in;

    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is not what the build wrote.
      if (offset != stream.size()) return std::nullopt;
      return out;
    }
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    // Needs more input: a stream that ends early is damaged.
    if (offset == stream.size()) return std::nullopt;
  }
}

std::optional<Bytes> AssetSource::get(std::string_view key) const {
  const AssetEntry* entry = table_->find(key);
  if (!entry) return std::nullopt;
  return brotli_decompress(entry->brotli, entry->brotli.size());
}

std::vector<HashRecord> AssetSource::hashes_for(std::string_view page_key) const {
  std::vector<HashRecord> records(table_->hashes().begin(), table_->hashes().end());
  if (const PageHashes* page = table_->page_hashes(page_key))
    records.insert(records.end(), page->hashes.begin(), page->hashes.end());
  return records;
}

}  // namespace sash
