/*
 * Splits a byte stream into frames, each led by a four-byte little-endian length. The caller fills
 * the span from room() and reports the bytes written to took(), which moves completed frames to
 * the ready_ queue that next() empties in arrival order. Short frames are copied out of the shared
 * buffer_, while an incomplete long one gets a growing block that later reads fill directly.
 */
#include "sash/bridge/frame_reader.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace sash::bridge {
namespace {

// Small frames share reads of this size; a frame longer than this is read
// into a block of its own.
constexpr std::size_t kChunk = 64 * 1024;

std::uint32_t read_length(const char* at) {
  // Through unsigned char, so a byte of 0x80 or more is not sign-extended; bytes 00 01 00 00 read
  // as 256.
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// Left uninitialised; `capacity` of them, for a frame of `size` bytes.
Frame block(std::size_t size, std::size_t capacity) {
  // An empty frame still asks for one byte, since malloc(0) may return null and would look like a
  // failed allocation.
  Block bytes(static_cast<char*>(std::malloc(capacity > 0 ? capacity : 1)));
  if (!bytes) throw std::bad_alloc();
  return {std::move(bytes), size};
}

}  // namespace

std::string frame_header(std::uint32_t size) {
  return {static_cast<char>(size & 0xff), static_cast<char>((size >> 8) & 0xff),
          static_cast<char>((size >> 16) & 0xff), static_cast<char>((size >> 24) & 0xff)};
}

FrameReader::FrameReader(std::uint32_t max_frame) : max_frame_(max_frame) {}

std::span<char> FrameReader::room() {
  if (large_) {
    if (large_filled_ == large_capacity_) {
      // Growth stops at the frame's exact size, so the span never reaches into the next frame. A
      // 300 KiB frame goes from 128 to 256 to 300 KiB.
      const std::size_t capacity = std::min(large_->size, large_capacity_ * 2);
      char* grown = static_cast<char*>(std::realloc(large_->bytes.get(), capacity));
      if (!grown) throw std::bad_alloc();
      large_->bytes.release();  // realloc has let it go, or kept it as `grown`
      large_->bytes.reset(grown);
      large_capacity_ = capacity;
    }
    return {large_->bytes.get() + large_filled_, large_capacity_ - large_filled_};
  }
  if (start_ == end_) {
    start_ = end_ = 0;
  } else if (start_ > 0 && buffer_.size() - end_ < kChunk) {
    // The unread bytes may overlap their new place, hence memmove.
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() - end_ < kChunk) buffer_.resize(end_ + kChunk);
  return {buffer_.data() + end_, buffer_.size() - end_};
}

Result<void> FrameReader::took(std::size_t count) {
  if (failed_) return fail("the channel's stream was already refused");
  if (large_) {
    large_filled_ += count;
    if (large_filled_ == large_->size) {
      ready_.push_back(std::move(*large_));
      large_.reset();
    }
    return {};
  }
  end_ += count;
  return split();
}

Result<void> FrameReader::split() {
  while (end_ - start_ >= kFrameHeaderSize) {
    const std::uint32_t length = read_length(buffer_.data() + start_);
    if (length > max_frame_) {
      failed_ = true;
      return fail("a frame of " + std::to_string(length) + " bytes is over the channel's limit of " +
                  std::to_string(max_frame_));
    }
    const std::size_t held = end_ - start_ - kFrameHeaderSize;
    const char* body = buffer_.data() + start_ + kFrameHeaderSize;
    if (held >= length) {
      Frame frame = block(length, length);
      std::memcpy(frame.bytes.get(), body, length);
      ready_.push_back(std::move(frame));
      start_ += kFrameHeaderSize + length;
      continue;
    }
    if (length > kChunk) {
      // The block starts small and grows as bytes arrive, so a header's claimed length alone does
      // not reserve that much memory.
      large_capacity_ = std::min<std::size_t>(length, std::max(held, 2 * kChunk));
      large_ = block(length, large_capacity_);
      std::memcpy(large_->bytes.get(), body, held);
      large_filled_ = held;
      start_ = end_ = 0;
    }
    break;
  }
  return {};
}

void FrameReader::drop() {
  failed_ = true;
  // Swapping with an empty string gives the memory back, which clear() need not do.
  std::string().swap(buffer_);
  start_ = end_ = 0;
  large_.reset();
  large_capacity_ = large_filled_ = 0;
  ready_.clear();
}

std::optional<Frame> FrameReader::next() {
  if (ready_.empty()) return std::nullopt;
  Frame frame = std::move(ready_.front());
  ready_.pop_front();
  return frame;
}

}  // namespace sash::bridge
