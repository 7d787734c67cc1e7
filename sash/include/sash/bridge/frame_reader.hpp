// Frames of a byte stream: each a 4-byte little-endian length, then that
// many bytes. The direct channel between a page's web process and the
// application carries calls and answers this way.
//
// Reads go straight into the reader's own memory (room, then took), so a
// large frame is read once, into the block that is handed on. A length over
// the limit is refused before anything is set aside for it, and the block of
// a long frame grows as its bytes arrive (doubling, so it is never more than
// twice what came), so a length alone sets nothing aside: under a memory
// limit, the four bytes of a gigabyte's length cost what they are. A block
// that cannot grow throws std::bad_alloc, which its reader's owner catches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::bridge {

inline constexpr std::size_t kFrameHeaderSize = 4;

// The 4 bytes that go before a frame of `size` bytes.
std::string frame_header(std::uint32_t size);

// A block of the C library's allocator (std::free lets it go): one the reader
// grows with std::realloc, which moves a large block's pages instead of
// copying its bytes.
struct FreeBlock {
  void operator()(char* block) const { std::free(block); }
};
using Block = std::unique_ptr<char, FreeBlock>;

// One frame's bytes, in a block of their own.
struct Frame {
  Block bytes;
  std::size_t size = 0;
  std::string_view view() const { return {bytes.get(), size}; }
};

class FrameReader {
 public:
  explicit FrameReader(std::uint32_t max_frame);

  // Where the next read may put its bytes: never empty, and never past the
  // end of a large frame, so that frame's block is the one handed on.
  // Throws std::bad_alloc when no memory is left for it.
  std::span<char> room();
  // `count` bytes were read into room(). Fails, for good, once a frame says
  // it is longer than the limit.
  Result<void> took(std::size_t count);
  // The next whole frame, oldest first.
  std::optional<Frame> next();
  // Lets go of every byte it holds, for good: the stream is read no more.
  void drop();

 private:
  Result<void> split();

  std::uint32_t max_frame_;
  std::string buffer_;               // small frames, read together
  std::size_t start_ = 0, end_ = 0;  // what of buffer_ is not yet handed on
  std::optional<Frame> large_;       // a large frame being read: its size, and its block so far
  std::size_t large_capacity_ = 0;
  std::size_t large_filled_ = 0;
  std::deque<Frame> ready_;
  bool failed_ = false;
};

}  // namespace sash::bridge
