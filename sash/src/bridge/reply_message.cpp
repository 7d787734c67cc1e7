/*
 * Converts calls and replies to and from single strings, for a channel that carries text. Incoming
 * calls are split from their stamp by read_stamped_call and turned into call records by
 * read_reply_call, with any bytes passed separately. Outgoing answers start with one letter that
 * tells the kind of body: j for JSON, b for bytes, e for an error and c for a console message.
 * Bytes travel as the characters U+0000 to U+00FF, and text_as_bytes reverses what bytes_as_text
 * does.
 */
#include "sash/bridge/reply_message.hpp"

#include <charconv>

#include "sash/bridge/posted_message.hpp"

namespace sash::bridge {

namespace {

// Writes each byte as its character's UTF-8 form after what `out` holds. The
// size is counted first and the text written through a pointer: these run
// over every byte of a payload, megabytes at a time.
void append_as_text(std::string& out, const Bytes& bytes) {
  std::size_t high = 0;
  // The top bit is 1 exactly for bytes that need two output bytes, so the sum is the extra room.
  // The resize must match it, as the writes below are unchecked.
  for (const std::uint8_t b : bytes) high += b >> 7;
  const std::size_t start = out.size();
  out.resize(start + bytes.size() + high);
  char* to = out.data() + start;
  // For example, 0xE9 is written as 0xC3 0xA9, while 0x41 stays one byte.
  for (const std::uint8_t b : bytes) {
    if (b < 0x80) {
      *to++ = static_cast<char>(b);
    } else {
      *to++ = static_cast<char>(0xC0 | (b >> 6));
      *to++ = static_cast<char>(0x80 | (b & 0x3F));
    }
  }
}

std::string tagged(char kind, std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  out += kind;
  out += text;
  return out;
}

}  // namespace

std::string bytes_as_text(const Bytes& bytes) {
  std::string out;
  append_as_text(out, bytes);
  return out;
}

Result<Bytes> text_as_bytes(std::string_view utf8) {
  // The result is never longer than the input, so this size is enough for the pointer writes; the
  // unused tail is cut off at the end.
  Bytes out(utf8.size());
  std::uint8_t* to = out.data();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(utf8[i]);
    if (c < 0x80) {
      *to++ = c;
      continue;
    }
    // Only the two-byte forms of U+0080-U+00FF: lead byte 0xC2 or 0xC3.
    if ((c != 0xC2 && c != 0xC3) || i + 1 >= utf8.size())
      return fail("byte text holds a character above U+00FF at " + std::to_string(i));
    const auto next = static_cast<std::uint8_t>(utf8[i + 1]);
    // With 0xC3 0xA9 the low two bits of the lead give 0xC0 and the next byte adds 0x29, restoring
    // 0xE9.
    if ((next & 0xC0) != 0x80) return fail("byte text is not UTF-8 at " + std::to_string(i + 1));
    *to++ = static_cast<std::uint8_t>(((c & 0x03) << 6) | (next & 0x3F));
    ++i;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

Result<StampedCall> read_stamped_call(std::string_view text) {
  std::string_view parts[3];
  // Each round cuts one line off the front, in the order view number, top mark, page address. What
  // remains is the record, which may itself contain line breaks.
  for (auto& part : parts) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return fail("stamped call has fewer than four lines");
    part = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  StampedCall out;
  const auto [end, error] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), out.view);
  // Parsing must use up the whole line: `12x` stops early and is refused, as are an empty line and
  // a number too large for the field.
  if (error != std::errc() || end != parts[0].data() + parts[0].size())
    return fail("stamped call has no view number");
  if (parts[1] != "0" && parts[1] != "1") return fail("stamped call's top mark is neither 0 nor 1");
  out.top = parts[1] == "1";
  auto page = Url::parse(parts[2]);
  if (!page) return fail("stamped call has an invalid address: " + page.error());
  out.page = std::move(*page);
  out.record = text;
  return out;
}

Result<CallRecord> read_reply_call(std::string_view record, std::optional<Bytes> bytes, const Url& page) {
  auto message = read_posted_message(record, page);
  if (!message) return fail(message.error());
  CallRecord call = std::move(message->call);
  if (bytes) {
    const Json* payload = std::get_if<Json>(&call.payload);
    if (!payload || !payload->is_null()) return fail("JSON error: a call with bytes has a payload of its own");
    call.payload = std::move(*bytes);
  }
  return call;
}

std::string reply_answer(const Reply& reply) {
  if (const auto* bytes = std::get_if<Bytes>(&reply.body)) {
    // An error body is JSON text whatever holds it.
    if (!reply.ok()) return tagged('e', as_text(*bytes));
    // The bytes are expanded directly behind the tag, which saves building a second large string.
    std::string out = "b";
    append_as_text(out, *bytes);
    return out;
  }
  return tagged(reply.ok() ? 'j' : 'e', std::get<std::string>(reply.body));
}

std::string console_answer(std::string_view message) { return tagged('c', message); }

}  // namespace sash::bridge
