/*
 * Passes interface text through an optional installed lookup and fills named {marks} in it with
 * values.
 */
#include "sash/browser/shown_text.hpp"

#include <atomic>

namespace sash {
namespace {

std::atomic<TextLookup> installed{nullptr};

}  // namespace

void set_text_lookup(TextLookup lookup) { installed = lookup; }

const char* shown(const char* text) {
  const TextLookup lookup = installed;
  return lookup ? lookup(text) : text;
}

std::string fill_text(std::string_view text, TextValues values) {
  std::string out(text);
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + std::string(name) + "}";
    // The search resumes after the inserted value, so a value that contains its own mark cannot
    // make this loop endless.
    for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
      out.replace(at, mark.size(), value);
  }
  return out;
}

}  // namespace sash
