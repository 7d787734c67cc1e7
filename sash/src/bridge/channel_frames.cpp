/*
 * Writes and reads the bodies of call and answer frames. A call body holds an id, an address and a
 * record that each follow their own length, a flag byte and then optional raw bytes; an answer
 * body is an id followed by the answer. The writers return only the head, whose length already
 * counts the payload, so the caller must send exactly that many bytes after it. The readers expect
 * a body without its frame header.
 */
#include "sash/bridge/channel_frames.hpp"

#include "sash/bridge/frame_reader.hpp"

namespace sash::bridge {
namespace {

void put_u32(std::string& out, std::uint32_t value) { out += frame_header(value); }

// Reads a number off the front of `in`.
bool take_u32(std::string_view& in, std::uint32_t& value) {
  if (in.size() < 4) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(in.data());
  value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  in.remove_prefix(4);
  return true;
}

// Reads a text that its length goes before off the front of `in`.
bool take_text(std::string_view& in, std::string_view& text) {
  std::uint32_t size = 0;
  // On failure `in` may already have lost its length field, so the caller has to give up the whole
  // frame.
  if (!take_u32(in, size) || in.size() < size) return false;
  text = in.substr(0, size);
  in.remove_prefix(size);
  return true;
}

}  // namespace

std::optional<std::string> call_frame_head(std::uint32_t id, std::string_view address, std::string_view record,
                                           std::optional<std::size_t> bytes_size) {
  // With a 10-byte address, a 20-byte record and 5 raw bytes this is 4 + 4 + 10 + 4 + 20 + 1 + 5 =
  // 48. The frame header itself isn't counted.
  const std::size_t body = 4 + 4 + address.size() + 4 + record.size() + 1 + bytes_size.value_or(0);
  if (body > kMaxChannelFrame) return std::nullopt;
  std::string head;
  head.reserve(kFrameHeaderSize + body - bytes_size.value_or(0));
  put_u32(head, static_cast<std::uint32_t>(body));
  put_u32(head, id);
  put_u32(head, static_cast<std::uint32_t>(address.size()));
  head += address;
  put_u32(head, static_cast<std::uint32_t>(record.size()));
  head += record;
  // The flag keeps a call with zero raw bytes apart from a call with none.
  head += bytes_size ? '\1' : '\0';
  return head;
}

std::optional<std::string> answer_frame_head(std::uint32_t id, std::size_t answer_size) {
  if (4 + answer_size > kMaxChannelFrame) return std::nullopt;
  std::string head = frame_header(static_cast<std::uint32_t>(4 + answer_size));
  put_u32(head, id);
  return head;
}

Result<CallFrame> read_call_frame(std::string_view body) {
  CallFrame frame;
  // `address` and `record` become views into `body`, so the frame must not outlive the buffer
  // behind it.
  if (!take_u32(body, frame.id) || !take_text(body, frame.address) || !take_text(body, frame.record) ||
      body.empty())
    return fail("a call frame ends too early");
  const char has_bytes = body.front();
  body.remove_prefix(1);
  if (has_bytes == '\1') {
    frame.bytes = body;
  } else if (has_bytes != '\0' || !body.empty()) {
    return fail("a call frame has bytes it does not announce");
  }
  return frame;
}

Result<AnswerFrame> read_answer_frame(std::string_view body) {
  AnswerFrame frame;
  if (!take_u32(body, frame.id)) return fail("an answer frame ends too early");
  frame.answer = body;
  return frame;
}

}  // namespace sash::bridge
