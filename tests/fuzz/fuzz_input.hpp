// Splits a fuzz input into the pieces a target needs. Inputs are line-based
// text so that seed files stay readable and a mutation of one line leaves the
// others intact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sash::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // The text up to the next line break (which is consumed), or all that is left.
  std::string_view line() {
    const std::size_t end = rest_.find('\n');
    const std::string_view out = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return out;
  }

  bool empty() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace sash::fuzz
