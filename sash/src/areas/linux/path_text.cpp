/*
 * Joins and splits slash-separated path text; dirname and basename drop trailing slashes first, so
 * `/a/b/` and `/a/b` give the same answers.
 */
#include "areas/path_text.hpp"

namespace sash::path_text {
namespace {

// The first character always stays, so `///` becomes `/` and not an empty path.
std::string_view without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string_view separator() { return "/"; }
std::string_view delimiter() { return ":"; }

std::optional<std::string> not_local(std::string_view) { return std::nullopt; }

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  const bool absolute = is_absolute(path);
  return fold_dots(absolute ? "/" : "", path, absolute, "/", '/');
}

// Empty pieces are skipped, and an absolute piece discards what came before it: `a`, `/b`, `c`
// gives `/b/c`. No pieces give an empty string.
std::string join(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    if (out.empty() || is_absolute(piece)) {
      out = piece;
    } else {
      if (out.back() != '/') out += '/';
      out += piece;
    }
  }
  return out;
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  path = without_trailing_slashes(path);
  if (path == "/") return "/";
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Trimming again handles doubled slashes: `/a//b` leaves `/a/`, then `/a`. For `/a` nothing is
  // left, which means the root.
  const std::string_view parent = without_trailing_slashes(path.substr(0, slash));
  return parent.empty() ? "/" : std::string(parent);
}

std::string basename(std::string_view path, std::optional<std::string_view> suffix) {
  if (path.empty()) return "";
  path = without_trailing_slashes(path);
  if (path == "/") return "/";
  std::string_view name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0
  // A name equal to the suffix is kept whole: `.txt` stays, while `a.txt` becomes `a`.
  if (suffix && !suffix->empty() && name != *suffix && name.ends_with(*suffix)) name.remove_suffix(suffix->size());
  return std::string(name);
}

}  // namespace sash::path_text
