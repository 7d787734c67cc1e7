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

}  // namespace sash
