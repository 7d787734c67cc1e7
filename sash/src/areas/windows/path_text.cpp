// Windows path texts: a drive ("C:") and a root separator make a path
// absolute; "\" and "/" both separate parts, results use "\". A path with a
// root but no drive ("\x") stays on the current drive, one with a drive but no
// root ("C:x") is relative to that drive's working folder, and neither is
// absolute. UNC and device paths are not this machine's and are refused by
// the commands before they get here (not_local).
#include "areas/path_text.hpp"

namespace sash::path_text {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Split {
  std::string_view root;  // "C:\", "C:", "\" or "", as written
  std::string_view drive;  // "C:" or ""
  bool rooted = false;
  std::string_view rest;  // after the root, without leading separators
};

Split split(std::string_view path) {
  Split s;
  std::size_t at = 0;
  if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':') {
    s.drive = path.substr(0, 2);
    at = 2;
  }
  if (at < path.size() && is_separator(path[at])) {
    s.rooted = true;
    ++at;
  }
  s.root = path.substr(0, at);
  while (at < path.size() && is_separator(path[at])) ++at;
  s.rest = path.substr(at);
  return s;
}

std::string_view without_trailing_separators(std::string_view text) {
  while (!text.empty() && is_separator(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t last_separator(std::string_view text) {
  for (std::size_t i = text.size(); i-- > 0;)
    if (is_separator(text[i])) return i;
  return std::string_view::npos;
}

}  // namespace

std::string_view separator() { return "\\"; }
std::string_view delimiter() { return ";"; }

std::optional<std::string> not_local(std::string_view path) {
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]))
    return std::string(path) + " is not a local path";
  return std::nullopt;
}

bool is_absolute(std::string_view path) {
  const Split s = split(path);
  return !s.drive.empty() && s.rooted;
}

std::string normalize(std::string_view path) {
  const Split s = split(path);
  return fold_dots(std::string(s.drive) + (s.rooted ? "\\" : ""), s.rest, s.rooted, "\\/", '\\');
}

std::string join(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    const Split p = split(piece);
    if (out.empty() || !p.drive.empty()) {
      // A piece with a drive names a place of its own, absolute or on that drive.
      out = piece;
    } else if (p.rooted) {
      // From the root of the drive joined so far.
      out = std::string(split(out).drive) + piece;
    } else {
      if (!is_separator(out.back()) && out != split(out).drive) out += '\\';
      out += piece;
    }
  }
  return out;
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  const Split s = split(path);
  const std::string_view rest = without_trailing_separators(s.rest);
  const auto last = last_separator(rest);
  if (last == std::string_view::npos) return s.root.empty() ? "." : std::string(s.root);
  return std::string(s.root) + std::string(without_trailing_separators(rest.substr(0, last)));
}

std::string basename(std::string_view path, std::optional<std::string_view> suffix) {
  const std::string_view rest = without_trailing_separators(split(path).rest);
  const auto last = last_separator(rest);
  std::string_view name = last == std::string_view::npos ? rest : rest.substr(last + 1);
  if (suffix && !suffix->empty() && name != *suffix && name.ends_with(*suffix)) name.remove_suffix(suffix->size());
  return std::string(name);
}

}  // namespace sash::path_text
