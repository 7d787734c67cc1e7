// What a call and its answer look like on the direct channel between a page's
// web process and the application (frames of frame_reader.hpp).
//
// A call: its number on the channel, the calling document's address, the
// record text of script_reply.hpp and, when the payload is bytes, those bytes
// as they are. An answer: the call's number and the answer text of
// script_reply.hpp, or nothing after the number when the application gave no
// answer. Numbers are the web process's own: the application only echoes them.
//
// Each frame is built as a short head followed by its bulk (the payload, the
// answer), so neither is copied into one text before it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::bridge {

// Longer frames are refused and the channel closed; calls that would be
// longer go the engine's own way.
inline constexpr std::uint32_t kMaxChannelFrame = 1u << 30;

struct CallFrame {
  std::uint32_t id = 0;
  std::string_view address;
  std::string_view record;
  std::optional<std::string_view> bytes;
};

struct AnswerFrame {
  std::uint32_t id = 0;
  std::string_view answer;  // empty: no answer
};

// The frame header and every field before the bytes; `bytes_size` is the
// size of the bytes that follow, when the payload is bytes. Nothing when the
// whole frame would be over the limit.
std::optional<std::string> call_frame_head(std::uint32_t id, std::string_view address, std::string_view record,
                                           std::optional<std::size_t> bytes_size);
// The frame header and the number; the answer text follows.
std::optional<std::string> answer_frame_head(std::uint32_t id, std::size_t answer_size);

// A frame's body (without its header), read in place.
Result<CallFrame> read_call_frame(std::string_view body);
Result<AnswerFrame> read_answer_frame(std::string_view body);

}  // namespace sash::bridge
