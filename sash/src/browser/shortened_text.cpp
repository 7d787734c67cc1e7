#include "sash/browser/shortened_text.hpp"

namespace sash {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

// A character starts at every byte but a UTF-8 continuation byte (and at the
// first byte whatever it is), so a stray continuation byte stays with the
// character before it and nothing is ever cut apart.
bool starts_character(std::string_view text, std::size_t i) {
  return i == 0 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

}  // namespace

std::string shorten_in_middle(std::string_view text, std::size_t most) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) characters += starts_character(text, i);
  if (characters <= most) return std::string(text);
  if (most == 0) return {};
  const std::size_t kept = most - 1;  // the ellipsis is one of them
  const std::size_t head = (kept + 1) / 2, tail = kept / 2;
  // The first byte after the head's characters, and the first of the tail's.
  std::size_t front = 0;
  for (std::size_t seen = 0; front < text.size(); ++front)
    if (starts_character(text, front) && seen++ == head) break;
  std::size_t back = text.size();
  for (std::size_t seen = 0; seen < tail;)
    if (starts_character(text, --back)) ++seen;
  std::string out(text.substr(0, front));
  out += kEllipsis;
  out += text.substr(back);
  return out;
}

}  // namespace sash
