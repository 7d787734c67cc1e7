/*
 * Writes JSON string literals directly, leaving the general serializer for text the short paths
 * cannot take. Both literal builders first count the escapes, then reserve once and copy.
 * result_json_text tries the ASCII builder and falls back to to_json_text, so the escapes written
 * here must match the serializer's.
 */
#include "sash/util/json_text.hpp"

#include <cstring>

#include "sash/util/json_plain.hpp"
#include "sash/util/utf8.hpp"

namespace sash {
namespace {

// Takes an unsigned char because bytes from 0x80 up would be negative in a signed char and pass
// for control characters.
bool needs_escape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// The escape to_json_text writes for a byte that needs one.
void append_escape(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: {
      constexpr char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    }
  }
}

// Whether the text is well-formed UTF-8, and how many of its bytes need an
// escape. Past plain runs in one scan, as long text arguments are nearly all
// plain ASCII.
bool measure(std::string_view text, std::size_t& escapes) {
  const char* at = text.data();
  const char* const end = at + text.size();
  // Each stop is either an ASCII byte to count or the start of a sequence to check and jump over
  // whole.
  while ((at = skip_plain_json(at, end)) != end) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 0x80) {
      escapes += needs_escape(byte);
      ++at;
      continue;
    }
    const Utf8Sequence sequence = read_utf8(std::string_view(at, static_cast<std::size_t>(end - at)));
    if (!sequence.valid) return false;
    at += sequence.length;
  }
  return true;
}

}  // namespace

std::string json_string_literal(std::initializer_list<std::string_view> parts) {
  std::size_t size = 2, escapes = 0;
  for (const std::string_view part : parts) {
    size += part.size();
    // Each part is checked alone, so a character split between two parts fails here although the
    // text is valid; joining the parts first makes it whole again for the serializer.
    if (!measure(part, escapes)) {
      std::string joined;
      for (const std::string_view p : parts) joined += p;
      return to_json_text(Json(std::move(joined)));
    }
  }
  std::string out;
  // An escape takes at most six bytes in place of one, hence five more. For a"b that reserves 5 +
  // 5 = 10 bytes, of which 6 are used.
  out.reserve(size + escapes * 5);
  out += '"';
  for (const std::string_view part : parts) {
    // The count covers all parts, so zero means each can be copied whole.
    if (escapes == 0) {
      out += part;
      continue;
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (!needs_escape(static_cast<unsigned char>(part[i]))) continue;
      out.append(part, run, i - run);
      append_escape(out, part[i]);
      run = i + 1;
    }
    // After an escape at the very end, run equals the part's size and this appends nothing.
    out.append(part, run);
  }
  out += '"';
  return out;
}

std::optional<std::string> ascii_json_literal(std::string_view text) {
  unsigned char high = 0;
  std::size_t escapes = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Gathers the top bits of all bytes, so one test after the loop finds any non-ASCII byte.
    high |= byte;
    escapes += needs_escape(byte);
  }
  if (high & 0x80) return std::nullopt;
  std::string out;
  out.reserve(text.size() + 2 + escapes * 6);
  out += '"';
  if (escapes == 0) {
    out += text;
  } else {
    for (const char c : text) {
      if (needs_escape(static_cast<unsigned char>(c)))
        append_escape(out, c);
      else
        out += c;
    }
  }
  out += '"';
  return out;
}

std::string result_json_text(const Json& value) {
  if (value.is_string())
    if (auto literal = ascii_json_literal(value.get_ref<const std::string&>())) return std::move(*literal);
  return to_json_text(value);
}

}  // namespace sash
