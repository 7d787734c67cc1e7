/*
 * Turns a call's arguments into one launcher request, answering JSON null on success or an error
 * text. The two open commands share one routine driven by a constant table of member pointers,
 * which checks arguments, then scope, then launches. Revealing resolves the path on disk first,
 * then tries the file manager.
 */
#include "commands.hpp"

#include <filesystem>

#include "canonical_path.hpp"
#include "sash/args.hpp"

namespace sash::opener {
namespace {

// The two "open" commands differ only in what they open and how the scope
// and the refusal name it.
struct OpenKind {
  const char* command;
  const char* key;
  bool (CallScope::*allows)(std::string_view, const std::optional<std::string>&) const;
  std::string (*refusal)(std::string_view, const std::optional<std::string>&);
  Result<void> (Launcher::*open_default)(const std::string&);
};

constexpr OpenKind url_kind{"open_url", "url", &CallScope::allows_url, &url_refusal, &Launcher::open_url};
constexpr OpenKind path_kind{"open_path", "path", &CallScope::allows_path, &path_refusal, &Launcher::open_path};

Result<Json> open(const OpenKind& kind, const CallRecord& call, const ScopeReader& read_scope,
                  Launcher& launcher) {
  auto target = required_string(call, kind.command, kind.key);
  if (!target) return fail(target.error());
  auto program = optional_string(call, kind.command, "with");
  if (!program) return fail(program.error());
  auto scope = read_scope();
  if (!scope) return fail(scope.error());
  // Target and program are judged together, so an address admitted for the default handler can
  // still be refused once "with" names a program.
  if (!((*scope).*kind.allows)(*target, *program)) return fail(kind.refusal(*target, *program));
  // `program` is a Result holding an optional: one star asks whether a program was named, two
  // stars give its text.
  const Result<void> opened =
      *program ? launcher.open_with(**program, *target) : (launcher.*kind.open_default)(*target);
  if (!opened) return fail(opened.error());
  return Json(nullptr);
}

}  // namespace

Result<Json> open_url(const CallRecord& call, const ScopeReader& read_scope, Launcher& launcher) {
  return open(url_kind, call, read_scope, launcher);
}

Result<Json> open_path(const CallRecord& call, const ScopeReader& read_scope, Launcher& launcher) {
  return open(path_kind, call, read_scope, launcher);
}

Result<Json> reveal_item_in_dir(const CallRecord& call, Launcher& launcher) {
  auto path = required_string(call, "reveal_item_in_dir", "path");
  if (!path) return fail(path.error());
  auto canonical = canonical_path(*path);
  if (!canonical) return fail(canonical.error());
  const std::filesystem::path& item = *canonical;
  // A canonical path without anything after its root is the root itself.
  if (item.relative_path().empty()) return fail("Path doesn't have a parent: " + item.string());
  // A desktop without a FileManager1 service can still show the folder.
  if (launcher.show_item(item)) return Json(nullptr);
  // The error from show_item is dropped, so only a failure of this fallback reaches the caller.
  // For "/srv/a/b.txt" it opens "/srv/a".
  const Result<void> opened = launcher.open_path(item.parent_path().string());
  if (!opened) return fail(opened.error());
  return Json(nullptr);
}

}  // namespace sash::opener
