/*
 * Fills named placeholders in script text and quotes strings as JavaScript literals. fill_template
 * copies from left to right and inserts values verbatim, so callers quote text with js_string
 * first.
 */
#include "bridge/script_template.hpp"

#include "sash/call.hpp"

namespace sash::bridge {
namespace {

constexpr std::string_view kOpen = "__SASH_TEMPLATE_";
constexpr std::string_view kClose = "__";

}  // namespace

std::string fill_template(std::string_view script, const TemplateValues& values) {
  std::string out;
  out.reserve(script.size());
  std::size_t pos = 0;
  while (pos < script.size()) {
    const std::size_t at = script.find(kOpen, pos);
    if (at == std::string_view::npos) break;
    out.append(script.substr(pos, at - pos));
    const std::string_view rest = script.substr(at + kOpen.size());
    bool replaced = false;
    for (const auto& [name, text] : values) {
      // The name is compared first, which keeps the second substr within range. The closing marks
      // stop `OS` from matching `OS_NAME`.
      if (rest.substr(0, name.size()) == name && rest.substr(name.size(), kClose.size()) == kClose) {
        out += text;
        pos = at + kOpen.size() + name.size() + kClose.size();
        replaced = true;
        break;
      }
    }
    // An unknown name stays in the output: its opening is copied and the search resumes right
    // after it.
    if (!replaced) {
      out.append(kOpen);
      pos = at + kOpen.size();
    }
  }
  out.append(script.substr(std::min(pos, script.size())));
  return out;
}

std::string js_string(std::string_view text) {
  // ensure_ascii also escapes U+2028 and U+2029, which older engines reject
  // inside string literals.
  return Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

}  // namespace sash::bridge
