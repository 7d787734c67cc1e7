#include "sash/acl/glob.hpp"

#include <cstddef>
#include <cstdint>

#include "sash/util/utf8.hpp"

namespace sash {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// One UTF-8 code point starting at `at`; `length` is how many bytes it took.
// Invalid or truncated sequences give the single byte, so matching never stalls.
struct CodePoint {
  std::uint32_t value = 0;
  std::size_t length = 1;
};

// A byte that is not part of a valid sequence is a character of its own, kept
// apart from every code point: a stray 0xC3 is not "\u00C3".
constexpr std::uint32_t kStrayByte = 0x110000;

CodePoint stray(unsigned char byte) { return {kStrayByte + byte, 1}; }

CodePoint decode(std::string_view text, std::size_t at) {
  const Utf8Sequence sequence = read_utf8(text.substr(at));
  if (!sequence.valid) return stray(static_cast<unsigned char>(text[at]));
  return {sequence.code, sequence.length};
}

// One element of a pattern: a literal, "?", a bracket set, or "*".
struct Token {
  enum class Kind { literal, any_one, set, star } kind = Kind::literal;
  std::uint32_t literal = 0;
  std::size_t set_begin = 0, set_end = 0;  // the set's members, between "[" (and "!") and "]"
  bool negated = false;
  std::size_t next = 0;                    // where the following token starts
};

// The end of a bracket expression starting at `open` (the "["), or npos when
// it has no closing "]". A "]" right after "[" or "[!" is a member.
std::size_t bracket_end(std::string_view pattern, std::size_t open) {
  std::size_t i = open + 1;
  if (i < pattern.size() && pattern[i] == '!') ++i;
  if (i < pattern.size() && pattern[i] == ']') ++i;
  while (i < pattern.size()) {
    if (pattern[i] == ']') return i;
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    i += decode(pattern, i).length;
  }
  return npos;
}

Token read_token(std::string_view pattern, std::size_t at) {
  Token token;
  const char c = pattern[at];
  if (c == '*') {
    token.kind = Token::Kind::star;
    token.next = at + 1;
  } else if (c == '?') {
    token.kind = Token::Kind::any_one;
    token.next = at + 1;
  } else if (c == '[' && bracket_end(pattern, at) != npos) {
    const std::size_t close = bracket_end(pattern, at);
    token.kind = Token::Kind::set;
    token.set_begin = at + 1;
    if (pattern[token.set_begin] == '!') {
      token.negated = true;
      ++token.set_begin;
    }
    token.set_end = close;
    token.next = close + 1;
  } else if (c == '\\' && at + 1 < pattern.size()) {
    const CodePoint escaped = decode(pattern, at + 1);
    token.literal = escaped.value;
    token.next = at + 1 + escaped.length;
  } else {
    const CodePoint plain = decode(pattern, at);
    token.literal = plain.value;
    token.next = at + plain.length;
  }
  return token;
}

bool set_contains(std::string_view pattern, const Token& token, std::uint32_t ch) {
  std::size_t i = token.set_begin;
  bool found = false;
  const auto member = [&](std::size_t& at) {
    if (pattern[at] == '\\' && at + 1 < token.set_end) ++at;
    const CodePoint point = decode(pattern, at);
    at += point.length;
    return point.value;
  };
  while (i < token.set_end) {
    const std::uint32_t low = member(i);
    // "a-z" is a range; a "-" first or last in the set is a plain member.
    if (i + 1 < token.set_end && pattern[i] == '-') {
      ++i;
      const std::uint32_t high = member(i);
      if (low <= ch && ch <= high) found = true;
    } else if (low == ch) {
      found = true;
    }
  }
  return found != token.negated;
}

bool token_matches(std::string_view pattern, const Token& token, std::uint32_t ch) {
  switch (token.kind) {
    case Token::Kind::any_one: return true;
    case Token::Kind::set: return set_contains(pattern, token, ch);
    case Token::Kind::literal: return token.literal == ch;
    case Token::Kind::star: return false;
  }
  return false;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  // Greedy matching that returns to the latest "*" on a mismatch. Returning to
  // the latest star only is enough: an earlier star could only absorb text
  // that the later one can absorb as well, so runtime stays O(pattern * text).
  std::size_t p = 0, t = 0;
  std::size_t star_p = npos, star_t = 0;
  while (t < text.size()) {
    if (p < pattern.size()) {
      const Token token = read_token(pattern, p);
      if (token.kind == Token::Kind::star) {
        star_p = token.next;
        star_t = t;
        p = token.next;
        continue;
      }
      const CodePoint ch = decode(text, t);
      if (token_matches(pattern, token, ch.value)) {
        p = token.next;
        t += ch.length;
        continue;
      }
    }
    if (star_p == npos) return false;
    // Let the star take one more character and try again after it.
    star_t += decode(text, star_t).length;
    t = star_t;
    p = star_p;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace sash
