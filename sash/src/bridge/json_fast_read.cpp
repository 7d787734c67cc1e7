/*
 * Reads a JSON text in a single recursive-descent pass and gives up at the first thing it does not
 * accept, returning nullopt without a reason. parse_json then runs the full parser over the same
 * text, so declining costs time but loses no error message. The methods share one cursor, at_,
 * which moves forward only; each leaves it just past what it read, and the caller checks what
 * follows. A refusal may leave the cursor and the output half done, which is harmless because
 * read_json_fast drops both.
 */
#include "sash/bridge/json_fast_read.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "sash/util/json_plain.hpp"
#include "sash/util/utf8.hpp"

namespace sash::bridge {
namespace {

class Reader {
 public:
  Reader(std::string_view text, std::size_t max_depth)
      : at_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

  bool document(Json& out) {
    skip_space();
    if (!value(out, 0)) return false;
    skip_space();
    // Anything but whitespace after the value refuses the text, as in "1 2".
    return at_ == end_;
  }

 private:
  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool literal(std::string_view word) {
    // The length is compared first, so the view never runs past end_ on a text cut off inside a
    // word.
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(Json& out, std::size_t depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return object(out, depth);
      case '[': return array(out, depth);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
      }
      // The value is set before the word is checked; on a mismatch the false return discards it.
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      // Any other character goes to number(), which refuses whatever is not a minus sign or a
      // digit. That also catches a trailing comma in an array, where value() meets the closing
      // bracket.
      default: return number(out);
    }
  }

  bool object(Json& out, std::size_t depth) {
    // Depth counts the containers around this one. With max_depth 2, "[[1]]" passes, its brackets
    // being at depths 0 and 1, and a third nested bracket is refused before recursing further.
    if (depth >= max_depth_) return false;
    ++at_;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    skip_space();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      skip_space();
      std::string key;
      // The quote is tested here because string() steps over its first character unseen. It also
      // refuses a comma followed directly by the closing brace.
      if (at_ == end_ || *at_ != '"' || !string(key)) return false;
      skip_space();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      skip_space();
      Json item;
      if (!value(item, depth + 1)) return false;
      members[std::move(key)] = std::move(item);  // a repeated key: the last one wins
      skip_space();
      if (at_ == end_) return false;
      if (*at_ == '}') {
        ++at_;
        return true;
      }
      if (*at_++ != ',') return false;
    }
  }

  bool array(Json& out, std::size_t depth) {
    if (depth >= max_depth_) return false;
    ++at_;
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    skip_space();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      skip_space();
      // The element is read in place. The reference from back() stays valid, as the nested call
      // adds nothing to this array.
      items.emplace_back();
      if (!value(items.back(), depth + 1)) return false;
      skip_space();
      if (at_ == end_) return false;
      if (*at_ == ']') {
        ++at_;
        return true;
      }
      if (*at_++ != ',') return false;
    }
  }

  bool string(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      const char* run = at_;
      // Plain text is appended a run at a time; the branches below deal with the character that
      // ended the run.
      at_ = skip_plain_json(at_, end_);
      out.append(run, at_);
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c >= 0x80) {
        if (!utf8_sequence(out)) return false;
      } else {
        return false;  // a control character
      }
    }
  }

  // One well-formed UTF-8 sequence, copied as it is.
  bool utf8_sequence(std::string& out) {
    // The view extends to the end of the text, so a sequence cut short there can be told from a
    // whole one.
    const Utf8Sequence sequence = read_utf8(std::string_view(at_, static_cast<std::size_t>(end_ - at_)));
    if (!sequence.valid) return false;
    out.append(at_, sequence.length);
    at_ += sequence.length;
    return true;
  }

  bool hex4(std::uint32_t& value) {
    // With four characters known to be there, the loop needs no end check of its own.
    if (end_ - at_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *at_++;
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool escape(std::string& out) {
    ++at_;  // the backslash
    if (at_ == end_) return false;
    switch (*at_++) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t code = 0;
    if (!hex4(code)) return false;
    // A low surrogate is valid only as the second half of a pair, and the branch below consumes it
    // there. Thus no surrogate reaches append_utf8.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate first
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, code);
    return true;
  }

  // The leading byte tells the sequence's length and each following byte carries six bits. The
  // code is at most 0x10FFFF, the highest a surrogate pair can give, so four bytes are enough.
  static void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // JSON's number grammar; the value's kind as the full parser gives it:
  // unsigned or signed integer when written without fraction or exponent and
  // in range, otherwise floating point.
  bool number(Json& out) {
    const char* start = at_;
    if (at_ != end_ && *at_ == '-') ++at_;
    if (at_ == end_ || !digit(*at_)) return false;
    // A leading zero stands alone: "01" ends the number after the 0, and the caller then refuses
    // the 1 as neither a separator nor an end.
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    bool integral = true;
    if (at_ != end_ && *at_ == '.') {
      integral = false;
      ++at_;
      if (at_ == end_ || !digit(*at_)) return false;
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integral = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !digit(*at_)) return false;
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (integral) {
      if (*start == '-') {
        std::int64_t value = 0;
        // from_chars reports overflow in r.ec, and the pointer check confirms that it used the
        // whole token.
        if (auto r = std::from_chars(start, at_, value); r.ec == std::errc() && r.ptr == at_) {
          out = value;
          return true;
        }
      } else {
        std::uint64_t value = 0;
        if (auto r = std::from_chars(start, at_, value); r.ec == std::errc() && r.ptr == at_) {
          out = value;
          return true;
        }
      }
      return false;  // wider than 64 bits: the full parser keeps the text as written
    }
    double value = 0;
    const auto r = std::from_chars(start, at_, value);
    // Out of range: left to the full parser, whose rules for it are its own.
    if (r.ec != std::errc() || r.ptr != at_ || !std::isfinite(value)) return false;
    out = value;
    return true;
  }

  const char* at_;
  const char* end_;
  std::size_t max_depth_;
};

}  // namespace

std::optional<Json> read_json_fast(std::string_view text, std::size_t max_depth) {
  Json value;
  if (!Reader(text, max_depth).document(value)) return std::nullopt;
  return value;
}

}  // namespace sash::bridge
