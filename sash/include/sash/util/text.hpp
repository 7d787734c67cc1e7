// Byte-level text helpers for input that comes from pages and addresses.
#pragma once

#include <string>
#include <string_view>

namespace sash {

// Each "%" followed by two hex digits becomes that byte; nothing else changes.
std::string percent_decode(std::string_view text);

// The bytes read as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when every byte is visible ASCII (0x20..0x7E) or a tab.
bool is_visible_ascii(std::string_view text);

}  // namespace sash
