// The percent-encode sets of URL components.
#pragma once

#include <string>
#include <string_view>

namespace sash::url {

// Each set holds the one before it (Userinfo holds Path, Path holds Query, ...),
// except Fragment, which differs from Query in "`" and "#".
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_encode_set(unsigned char c, EncodeSet set);

// Appends c to out, as "%XX" when it is in the set. Input bytes are UTF-8, and
// every set holds all non-ASCII bytes, so encoding byte by byte is encoding the
// code point's UTF-8 form.
void append_encoded(std::string& out, unsigned char c, EncodeSet set);

std::string percent_encode(std::string_view text, EncodeSet set);

}  // namespace sash::url
