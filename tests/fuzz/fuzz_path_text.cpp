// The path area's text functions: page script hands them any text, and the
// link opener's path scope relies on the same kind of lexical normalisation.
//
// Input: each line is one path piece. The first is checked on its own against
// the C library's dirname and POSIX basename and against the standard
// library's lexical normalisation; all of them together go through join and
// resolve, with the first as the working directory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "areas/path_text.hpp"
#include "fuzz_check.hpp"
#include "fuzz_input.hpp"

// The C library's dirname and POSIX basename, declared here: <libgen.h> makes
// "basename" a macro, which would rename path_text::basename too.
extern "C" char* dirname(char* path);
extern "C" char* __xpg_basename(char* path);

namespace {

namespace pt = sash::path_text;

std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return parts;
}

// What a normalised path looks like: "." alone, or parts without "", "." and
// with ".." only as a leading run of a relative path.
void check_normal(std::string_view normal, std::string_view from) {
  const std::string context = "\"" + std::string(from) + "\" normalised to \"" + std::string(normal) + "\"";
  FUZZ_CHECK(!normal.empty(), context);
  FUZZ_CHECK(pt::is_absolute(normal) == pt::is_absolute(from) || (from.empty() && normal == "."), context);
  if (normal == "." || normal == "/") return;
  FUZZ_CHECK(!normal.ends_with('/'), context);
  std::string_view body = normal;
  if (pt::is_absolute(body)) body.remove_prefix(1);
  bool leading = true;
  for (const std::string_view part : parts_of(body)) {
    FUZZ_CHECK(!part.empty() && part != ".", context);
    if (part == "..") {
      FUZZ_CHECK(leading && !pt::is_absolute(normal), context);
    } else {
      leading = false;
    }
  }
}

// The standard library's reading of the same rules, brought to this module's
// conventions: no trailing "/", and "." for an empty result.
std::string standard_normal(const std::string& path) {
  std::string out = std::filesystem::path(path).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out.size() > 1 && out.ends_with("/.")) out.resize(out.size() - 2);
  return out.empty() ? "." : out;
}

std::string libc_dirname(std::string copy) { return ::dirname(copy.data()); }
std::string libc_basename(std::string copy) { return ::__xpg_basename(copy.data()); }

void check_one(const std::string& path) {
  const std::string normal = pt::normalize(path);
  check_normal(normal, path);
  FUZZ_CHECK(pt::normalize(normal) == normal, path);
  // "//" at the start is implementation-defined for POSIX, and the standard
  // library keeps it as a root name of its own.
  if (!path.starts_with("//")) FUZZ_CHECK(standard_normal(path) == normal, path + " -> " + normal + " vs " + standard_normal(path));

  // The C library reads a leading "//" as its own root too.
  if (!path.starts_with("//")) {
    FUZZ_CHECK(pt::dirname(path) == libc_dirname(path), path + ": dirname " + pt::dirname(path));
    // POSIX gives "." for the empty path; the path area gives "" as page script expects.
    if (!path.empty()) FUZZ_CHECK(pt::basename(path) == libc_basename(path), path + ": basename " + pt::basename(path));
  }

  // A normalised path is its directory and its name put back together.
  if (normal != "/" && normal != ".") {
    const std::string joined = pt::join({pt::dirname(normal), pt::basename(normal)});
    FUZZ_CHECK(pt::normalize(joined) == normal, normal + " split and joined is " + joined);
  }

  const std::string name = pt::basename(path);
  const std::string extension = pt::extname(path);
  if (!extension.empty()) FUZZ_CHECK(name.ends_with("." + extension) && name.size() > extension.size() + 1, path);
  FUZZ_CHECK(extension.find('.') == std::string::npos && extension.find('/') == std::string::npos, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  sash::fuzz::Input input(data, size);
  std::vector<std::string> pieces;
  while (!input.empty() && pieces.size() < 16) pieces.emplace_back(input.line());
  if (pieces.empty()) pieces.emplace_back();
  // NUL ends a C string: the C library's answers would be about another text.
  if (pieces.front().find('\0') == std::string::npos) check_one(pieces.front());

  // An absolute piece starts over, and the pieces after it follow in order.
  const std::string joined = pt::join(pieces);
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (pt::is_absolute(pieces[i])) at = i;
  std::size_t found = 0;
  for (std::size_t i = at; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    found = joined.find(pieces[i], found);
    FUZZ_CHECK(found != std::string::npos && (i != at || found == 0 || !pt::is_absolute(pieces[i])), joined);
    found += pieces[i].size();
  }
  check_normal(pt::normalize(joined), joined);

  // Resolving against an absolute directory always gives an absolute, normal path,
  // and it is the same as normalising the joined text.
  const std::string current = "/" + pieces.front();
  const std::vector<std::string> rest(pieces.begin() + 1, pieces.end());
  const std::string resolved = pt::resolve(rest, current);
  FUZZ_CHECK(pt::is_absolute(resolved), resolved);
  check_normal(resolved, current);
  std::vector<std::string> all{current};
  all.insert(all.end(), rest.begin(), rest.end());
  FUZZ_CHECK(resolved == pt::normalize(pt::join(all)), resolved);
  return 0;
}
