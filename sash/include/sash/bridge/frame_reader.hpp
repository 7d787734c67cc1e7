// Frames of a byte stream: each a 4-byte little-endian length, then that
// many bytes. The direct channel between a page's web process and the
// application carries calls and answers this way.
//
// Reads go straight into the reader's own memory (room, then took), so a
// large frame is read once, into the block that is handed on. A length over
// the limit is refused before anything is set aside for it, and the memory of
// a long frame is only taken as its bytes arrive, so a length alone costs
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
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

// One frame's bytes, in a block of their own.
struct Frame {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::string_view view() const { return {bytes.get(), size}; }
};

class FrameReader {
 public:
  explicit FrameReader(std::uint32_t max_frame);

  // Where the next read may put its bytes: never empty, and never past the
  // end of a large frame, so that frame's block is the one handed on.
  std::span<char> room();
  // `count` bytes were read into room(). Fails, for good, once a frame says
  // it is longer than the limit.
  Result<void> took(std::size_t count);
  // The next whole frame, oldest first.
  std::optional<Frame> next();

 private:
  Result<void> split();

  std::uint32_t max_frame_;
  std::string buffer_;               // small frames, read together
  std::size_t start_ = 0, end_ = 0;  // what of buffer_ is not yet handed on
  std::optional<Frame> large_;       // a large frame being read
  std::size_t large_filled_ = 0;
  std::deque<Frame> ready_;
  bool failed_ = false;
};

}  // namespace sash::bridge
