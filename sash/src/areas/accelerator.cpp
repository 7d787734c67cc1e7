/*
 * Turns accelerator text such as "shift+ctrl+a" into modifier flags and a canonical key name, and
 * back into text. parse_accelerator splits at the plus signs, reads every part but the last as a
 * modifier and gives the last to key_name. Letter case does not matter, and each refusal quotes
 * the text. accelerator_text writes the modifiers in a fixed order, so the example comes back as
 * "Ctrl+Shift+A".
 */
#include "sash/areas/accelerator.hpp"

#include <array>
#include <vector>

#include <optional>

namespace sash::menu {
namespace {

constexpr std::array<std::string_view, 27> kNamedKeys = {
    "Space", "Tab", "Enter", "Escape", "Backspace", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown", "Up", "Down", "Left", "Right", "Plus", "Minus", "Equal",
    "Comma", "Period", "Slash", "Backslash", "Semicolon", "Quote", "Backquote", "BracketLeft", "BracketRight"};

// Changes ASCII letters only, so the result does not hang on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The canonical name of a key, or nothing when it is none this desktop has.
std::optional<std::string> key_name(std::string_view part) {
  if (part.size() == 1) {
    const char c = part[0];
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(part);
    switch (c) {
      // The sign becomes a word, so accelerator_text can write "Ctrl+Plus" without a clash with
      // its separator.
      case '+': return "Plus";
      case '-': return "Minus";
      case '=': return "Equal";
      case ',': return "Comma";
      case '.': return "Period";
      case '/': return "Slash";
      case ';': return "Semicolon";
      default: return std::nullopt;
    }
  }
  const std::string wanted = lower(part);
  // The length limit leaves at most two digits, so stoi cannot overflow: "f12" gives "F12", while
  // "f0", "f05" and "f25" are refused.
  if (wanted.size() >= 2 && wanted[0] == 'f' && wanted.find_first_not_of("0123456789", 1) == std::string::npos &&
      wanted.size() <= 3) {
    const int number = std::stoi(wanted.substr(1));
    if (number >= 1 && number <= 24 && wanted[1] != '0') return "F" + std::to_string(number);
    return std::nullopt;
  }
  if (wanted == "return") return "Enter";
  if (wanted == "esc") return "Escape";
  // The comparison ignores case but the table's spelling is returned: "pageup" gives "PageUp".
  for (std::string_view name : kNamedKeys)
    if (lower(name) == wanted) return std::string(name);
  return std::nullopt;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  const std::string quoted = "the accelerator `" + std::string(text) + "`";
  if (text.empty()) return fail(quoted + " is empty");
  // "+" separates parts, but a last part of "+" is the plus key itself ("Ctrl++").
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // start may equal the size after a closing plus: "Ctrl+" then yields an empty last part, which
  // key_name refuses.
  while (start <= text.size()) {
    std::size_t plus = text.find('+', start);
    // In "Ctrl++" the second round starts at 5, the last index, and finds a plus right there, so
    // it is taken as the key.
    if (plus == start && start == text.size() - 1) plus = std::string_view::npos;  // the key "+"
    if (plus == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, plus - start));
    start = plus + 1;
  }
  Accelerator accelerator;
  // A single part skips this loop, so "F5" is valid without a modifier.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string modifier = lower(parts[i]);
    bool* flag = nullptr;
    if (modifier == "ctrl" || modifier == "control" || modifier == "cmdorctrl" || modifier == "commandorcontrol" ||
        modifier == "cmd" || modifier == "command")
      flag = &accelerator.control;
    else if (modifier == "shift")
      flag = &accelerator.shift;
    else if (modifier == "alt" || modifier == "option")
      flag = &accelerator.alt;
    else if (modifier == "super" || modifier == "meta")
      flag = &accelerator.super;
    if (!flag) return fail(quoted + " has `" + std::string(parts[i]) + "`, which is no modifier "
                           "(Ctrl, CmdOrCtrl, Shift, Alt, Super)");
    // Aliases share one flag, so "Ctrl+Cmd+A" is refused as a repeat too.
    if (*flag) return fail(quoted + " names the modifier `" + std::string(parts[i]) + "` twice");
    *flag = true;
  }
  // parts has at least one entry here, since the loop pushes one before it can end.
  const auto key = key_name(parts.back());
  if (!key) return fail(quoted + " ends in `" + std::string(parts.back()) + "`, which is no key it can use");
  accelerator.key = *key;
  return accelerator;
}

std::string accelerator_text(const Accelerator& accelerator) {
  std::string text;
  if (accelerator.control) text += "Ctrl+";
  if (accelerator.alt) text += "Alt+";
  if (accelerator.shift) text += "Shift+";
  if (accelerator.super) text += "Super+";
  return text + accelerator.key;
}

}  // namespace sash::menu
