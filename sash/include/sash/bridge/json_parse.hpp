// JSON text from pages, read into values with short, located error messages.
#pragma once

#include <cstddef>
#include <string_view>

#include "sash/call.hpp"
#include "sash/result.hpp"

namespace sash::bridge {

// Deeper nesting is refused: values are later written and copied recursively,
// and a page must not be able to exhaust a thread's stack with "[[[[...".
inline constexpr std::size_t kMaxJsonDepth = 128;

// Parses one complete JSON text. The error is a short message followed by
// " at line N column M": the byte at which the parser stopped (the last byte
// of an unexpected token), lines and bytes within the line counted from 1; at
// the end of the input M is one past the last byte.
// Messages: "expected value", "EOF while parsing a value", "EOF while parsing
// a list", "EOF while parsing an object", "EOF while parsing a string",
// "expected `,` or `]`", "expected `,` or `}`", "expected `:`", "key must be a
// string", "trailing characters", "invalid number", "invalid escape",
// "control character (\u0000-\u001F) found while parsing a string",
// "invalid unicode code point", "lone surrogate in hex escape",
// "recursion limit exceeded".
// A number written as bare digits too wide for 64 bits becomes the nearest
// double; when `wide` is given, its text as written is recorded there.
Result<Json> parse_json(std::string_view text, WideIntegers* wide = nullptr);

// The same with the full parser alone, skipping the quick reader that
// parse_json tries first: the reference the quick reader is checked against.
Result<Json> parse_json_in_full(std::string_view text, WideIntegers* wide = nullptr);

}  // namespace sash::bridge
