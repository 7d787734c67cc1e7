// The quick JSON reader: every call's arguments from every page go through it
// before anything else reads them, and the full parser behind it only sees
// what it declines. Where it answers, the answer must be the full parser's,
// down to the kind of each number and the sign of a zero; where it is unsure,
// it must decline (and leave the text to the full parser). Declining valid
// text is allowed: it only costs speed.
//
// Input: the whole input is the JSON text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "sash/bridge/json_fast_read.hpp"
#include "sash/bridge/json_parse.hpp"

namespace {

using sash::Json;
namespace bridge = sash::bridge;

// Larger texts only repeat what smaller ones reach, more slowly; the depth
// limit needs 129 brackets, far below this.
constexpr std::size_t kMaxText = 1 << 16;

// Equal values of equal kinds all the way down. Json's == alone calls 1, 1u
// and 1.0 equal, and 0.0 and -0.0.
bool same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
        if (x.key() != y.key() || !same(x.value(), y.value())) return false;
      return true;
    }
    case Json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
      return true;
    }
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: return a == b;
  }
}

std::string shown(const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxText) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto quick = bridge::read_json_fast(text, bridge::kMaxJsonDepth);
  if (!quick) return 0;  // declined: the full parser decides alone

  const auto full = bridge::parse_json_in_full(text);
  FUZZ_CHECK(full, "the quick reader accepts " + shown(*quick) + ", the full parser refuses: " + full.error());
  FUZZ_CHECK(same(*quick, *full), "quick " + shown(*quick) + ", full " + shown(*full));
  return 0;
}
