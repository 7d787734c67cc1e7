// Shell-style glob patterns over whole texts: window labels, web view labels
// and page or link addresses.
//
//   *       any run of characters, "/" included (labels and addresses are not paths)
//   ?       exactly one character
//   [set]   one character of the set; ranges such as a-z; "!" first negates
//   \c      the character c itself
//
// Matching is case-sensitive and covers the whole text. Every pattern text is
// valid: a "[" without its closing "]" and a trailing "\" stand for themselves,
// so making a pattern cannot fail. Characters are UTF-8 code points; a byte
// that is not part of a valid sequence counts as one character.
#pragma once

#include <string>
#include <string_view>

namespace sash {

bool glob_match(std::string_view pattern, std::string_view text);

class Glob {
 public:
  Glob() = default;
  explicit Glob(std::string pattern) : pattern_(std::move(pattern)) {}

  bool matches(std::string_view text) const { return glob_match(pattern_, text); }
  const std::string& pattern() const { return pattern_; }

  friend bool operator==(const Glob&, const Glob&) = default;

 private:
  std::string pattern_;
};

}  // namespace sash
