// Text from a page shown in one of the program's own questions. A page picks
// its length: laying out megabytes in a label stalls the whole program, and
// no person reads past the first lines. Both ends are kept, since an address
// says where it goes at its start and often what it does at its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sash {

// About what a question shows of an address: two or three lines of a dialog.
inline constexpr std::size_t kShownAddressCharacters = 200;

// `text` when it has at most `most` characters (UTF-8 code points; bytes
// that are not UTF-8 are kept as they are); else its first and last
// characters with "…" between them, `most` characters in all. Never cuts a
// character apart.
std::string shorten_in_middle(std::string_view text, std::size_t most);

}  // namespace sash
