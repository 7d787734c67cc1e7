#include "sash/bridge/json_parse.hpp"

#include "sash/bridge/json_fast_read.hpp"

#include <string>
#include <vector>

namespace sash::bridge {
namespace {

// Builds the value as the SAX parser reads it, refusing nesting beyond the
// limit, and keeps the parser's error instead of throwing it.
class Builder {
 public:
  Builder(Json& root, WideIntegers* wide) : root_(root), wide_(wide) {}

  bool null() { return place(nullptr); }
  bool boolean(bool value) { return place(value); }
  bool number_integer(Json::number_integer_t value) { return place(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
  bool number_float(Json::number_float_t value, const std::string& written) {
    // Digits alone that the integer callbacks did not take: wider than 64 bits.
    if (wide_ && written.find_first_of(".eE") == std::string::npos) (*wide_)[pointer_to_next()] = written;
    return place(value);
  }
  bool string(std::string& value) { return place(std::move(value)); }
  bool binary(Json::binary_t& value) { return place(std::move(value)); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name) {
    key_ = std::move(name);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    error_position_ = position;
    error_ = error.what();
    return false;
  }

  bool too_deep() const { return too_deep_; }
  std::size_t error_position() const { return error_position_; }
  const std::string& error() const { return error_; }

 private:
  // Containers on the stack stay put: nothing is added to a container's parent
  // while the container is open.
  Json* put(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      auto& items = parent.get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    auto& members = parent.get_ref<Json::object_t&>();
    if (wide_ && !wide_->empty() && members.contains(key_)) forget_wide_under(pointer_to_next());
    Json& slot = members[key_];  // a repeated key: the last one wins
    slot = std::move(value);
    return &slot;
  }
  bool place(Json value) {
    put(std::move(value));
    return true;
  }
  bool open(Json container) {
    if (open_.size() >= kMaxJsonDepth) {
      too_deep_ = true;
      return false;
    }
    if (wide_) pointers_.push_back(pointer_to_next());
    open_.push_back(put(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    if (wide_) pointers_.pop_back();
    return true;
  }
  void forget_wide_under(const std::string& pointer) {
    for (auto it = wide_->lower_bound(pointer); it != wide_->end() && it->first.starts_with(pointer);) {
      const bool under = it->first.size() == pointer.size() || it->first[pointer.size()] == '/';
      it = under ? wide_->erase(it) : std::next(it);
    }
  }
  // The JSON pointer of the value about to be placed. Kept only when asked for:
  // most payloads hold no wide integer, and the path costs a string per container.
  std::string pointer_to_next() const {
    if (open_.empty()) return "";
    const Json& parent = *open_.back();
    std::string segment = parent.is_array() ? std::to_string(parent.size()) : key_;
    std::string escaped;
    for (char c : segment) escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return pointers_.back() + "/" + escaped;
  }

  Json& root_;
  WideIntegers* wide_;
  std::vector<Json*> open_;
  std::vector<std::string> pointers_;  // of each open container, when wide_ is set
  std::string key_;
  bool too_deep_ = false;
  std::size_t error_position_ = 0;
  std::string error_;
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Our wording for the parser's error. Its own messages quote the token read so
// far, which for an unterminated string is the whole rest of the input.
std::string short_message(std::string_view what) {
  const auto dash = what.find(" - ");
  const std::string_view head = what.substr(0, dash);
  const std::string_view tail = dash == std::string_view::npos ? std::string_view() : what.substr(dash + 3);
  const auto context = [&](std::string_view name) { return head.ends_with("while parsing " + std::string(name)); };

  if (contains(tail, "; last read: ")) {  // the lexer's error
    if (tail.starts_with("invalid string: control character")) {
      return "control character (\\u0000-\\u001F) found while parsing a string";
    }
    if (tail.starts_with("invalid string: missing closing quote")) return "EOF while parsing a string";
    if (tail.starts_with("invalid string: forbidden character after backslash") ||
        tail.starts_with("invalid string: '\\u' must be followed")) {
      return "invalid escape";
    }
    if (tail.starts_with("invalid string: surrogate")) return "lone surrogate in hex escape";
    if (tail.starts_with("invalid string: ill-formed UTF-8")) return "invalid unicode code point";
    if (tail.starts_with("invalid number")) return "invalid number";
    return "expected value";  // invalid literal, a stray BOM
  }
  if (tail.starts_with("unexpected end of input")) {
    if (context("array")) return "EOF while parsing a list";
    if (context("object") || context("object key") || context("object separator")) {
      return "EOF while parsing an object";
    }
    return "EOF while parsing a value";
  }
  if (tail.ends_with("expected end of input")) return "trailing characters";
  if (context("object key")) return "key must be a string";
  if (context("object separator")) return "expected `:`";
  if (context("array")) return "expected `,` or `]`";
  if (context("object")) return "expected `,` or `}`";
  return "expected value";
}

std::string located(std::string message, std::string_view text, std::size_t offset) {
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return message + " at line " + std::to_string(line) + " column " + std::to_string(offset - line_start + 1);
}

// Offset of the bracket that opens one level more than the limit allows. Only
// called after the parser stopped there, so the text before it is valid JSON.
std::size_t too_deep_offset(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

Result<Json> parse_json(std::string_view text, WideIntegers* wide) {
  // Most texts are well formed: read them in one quick pass, and leave errors
  // (and their located messages) to the full parser. The quick reader declines
  // integers wider than 64 bits, so the full parser records their text.
  if (auto quick = read_json_fast(text, kMaxJsonDepth)) return std::move(*quick);
  return parse_json_in_full(text, wide);
}

Result<Json> parse_json_in_full(std::string_view text, WideIntegers* wide) {
  Json value;
  Builder builder(value, wide);
  if (Json::sax_parse(text.begin(), text.end(), &builder)) return value;
  if (builder.too_deep()) return fail(located("recursion limit exceeded", text, too_deep_offset(text)));
  // The parser counts the byte it failed on, or one past the end at the end.
  const std::size_t offset = builder.error_position() == 0 ? 0 : builder.error_position() - 1;
  return fail(located(short_message(builder.error()), text, offset));
}

}  // namespace sash::bridge
