// Texts of the browser area that a person reads (the client-certificate
// questions and pages), in the user's language: looked up through the
// function the host installs (the GTK host: its message catalogue), as
// written where none is. Marked as shown("..."), with named placeholders
// ("{host}") that fill_text() puts values into, so each language can move them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace sash {

using TextLookup = const char* (*)(const char* text);
void set_text_lookup(TextLookup lookup);

const char* shown(const char* text);

using TextValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;
// `text` with each "{name}" replaced by its value; names not listed stay.
std::string fill_text(std::string_view text, TextValues values);

}  // namespace sash
