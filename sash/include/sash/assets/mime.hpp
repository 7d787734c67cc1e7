// Media types of the files the private origin serves: the content decides
// first, the file name only when the content is not recognised.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sash {

// A binary file signature (images, audio and video containers, archives,
// office documents, fonts, PDF, executables, ...), else the HTML, XML and
// shell-script text rules; nothing when none applies.
std::optional<std::string_view> sniff_media_type(std::span<const std::uint8_t> bytes);

// The type for the text after the last "." of `path` ("text/html" for an
// unknown suffix).
std::string_view media_type_for_suffix(std::string_view path);

// The served type: SVG is never sniffed (it is text that may look like XML
// or HTML), everything else is sniffed before its suffix is consulted.
std::string_view media_type(std::span<const std::uint8_t> bytes, std::string_view path);

// What the build records of an asset's content, once: its sniffed type
// ("" when no rule applies), read from the bytes it is served as (a page's
// as valid UTF-8). The assets do not change at run time.
std::string_view asset_sniffed_type(std::string_view key, std::span<const std::uint8_t> plain);

// The served type from what the build recorded and the requested path, the
// same as media_type() of the served bytes.
std::string_view served_media_type(std::string_view sniffed, std::string_view path);

}  // namespace sash
