// One argument in the quoting that Windows programs read their command line
// with (CommandLineToArgvW and the C runtime): a program started with it sees
// exactly `argument` as one argument, whatever spaces, quotes or backslashes
// it holds.
#pragma once

#include <string>
#include <string_view>

namespace sash::opener {

std::wstring quote_argument(std::wstring_view argument);

}  // namespace sash::opener
