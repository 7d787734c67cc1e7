#include "sash/bridge/json_members.hpp"

#include <string>

namespace sash::bridge {
namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void skip_space() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
  }
  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool at_end() const { return at_ == text_.size(); }

  // A string token from its opening quote; escapes are stepped over, not read.
  std::optional<std::string_view> string() {
    const std::size_t start = at_;
    if (!take('"')) return std::nullopt;
    if (!skip_string_rest()) return std::nullopt;
    return text_.substr(start, at_ - start);
  }

  // A value: a string, a container up to the bracket that closes it (the
  // brackets still open are kept in a list, not recursed into, however
  // deep), or a scalar up to what ends it.
  std::optional<std::string_view> value() {
    const std::size_t start = at_;
    if (at_ >= text_.size()) return std::nullopt;
    const char first = text_[at_];
    if (first == '"') return string();
    if (first == '{' || first == '[') {
      std::string closers;
      while (at_ < text_.size()) {
        const char c = text_[at_++];
        if (c == '"') {
          if (!skip_string_rest()) return std::nullopt;
        } else if (c == '{' || c == '[') {
          closers += c == '{' ? '}' : ']';
        } else if (c == '}' || c == ']') {
          if (c != closers.back()) return std::nullopt;
          closers.pop_back();
          if (closers.empty()) return text_.substr(start, at_ - start);
        }
      }
      return std::nullopt;
    }
    while (at_ < text_.size() && !is_space(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
           text_[at_] != ']' && text_[at_] != '{' && text_[at_] != '[' && text_[at_] != '"')
      ++at_;
    if (at_ == start) return std::nullopt;
    return text_.substr(start, at_ - start);
  }

 private:
  // After an opening quote: up to and past the closing one.
  bool skip_string_rest() {
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c == '\\') ++at_;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<JsonMember>> json_object_members(std::string_view text) {
  Scanner scan(text);
  std::vector<JsonMember> members;
  scan.skip_space();
  if (!scan.take('{')) return std::nullopt;
  scan.skip_space();
  if (!scan.take('}')) {
    for (;;) {
      scan.skip_space();
      const auto key = scan.string();
      if (!key) return std::nullopt;
      scan.skip_space();
      if (!scan.take(':')) return std::nullopt;
      scan.skip_space();
      const auto value = scan.value();
      if (!value) return std::nullopt;
      members.push_back({*key, *value});
      scan.skip_space();
      if (scan.take('}')) break;
      if (!scan.take(',')) return std::nullopt;
    }
  }
  scan.skip_space();
  if (!scan.at_end()) return std::nullopt;
  return members;
}

}  // namespace sash::bridge
