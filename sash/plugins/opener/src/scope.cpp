/*
 * Decodes scope entries from JSON and decides whether a URL or a path may be opened, with or
 * without a named program. Values become URL or path entries, these are collected into allow and
 * deny lists, and a CallScope weighs the command scopes together with the area scope. A target is
 * refused unless some allow entry matches it and no deny entry does. The program condition is part
 * of the match in both lists.
 */
#include "sash/opener/scope.hpp"

#include <algorithm>

#include "local_path.hpp"
#include "sash/call.hpp"

namespace sash::opener {
namespace {

Error bad_entry(const Json& value, std::string_view reason) {
  return fail("invalid link opener scope entry " + to_json_text(value) + ": " + std::string(reason));
}

Result<std::vector<ScopeEntry>> decode_list(const std::vector<Json>& values) {
  std::vector<ScopeEntry> entries;
  entries.reserve(values.size());
  for (const Json& value : values) {
    auto entry = decode_entry(value);
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

// A path entry gives a null pointer here and so never matches: it can neither allow nor deny a
// URL.
bool entry_matches_url(const ScopeEntry& entry, std::string_view url, const std::optional<std::string>& program) {
  const auto* address = std::get_if<UrlEntry>(&entry);
  return address && address->url.matches(url) && address->app.holds(program);
}

// `path` must already be in scope_form(), the terms the entry's pattern was written into. An entry
// without a pattern matches no path, in either list.
bool entry_matches_path(const ScopeEntry& entry, std::string_view path, const std::optional<std::string>& program) {
  const auto* file = std::get_if<PathEntry>(&entry);
  return file && file->path && file->path->matches(path) && file->app.holds(program);
}

std::string refusal(std::string_view what, std::string_view target, const std::optional<std::string>& program) {
  std::string text = "Not allowed to open " + std::string(what) + " " + std::string(target);
  if (program) text += " with " + *program;
  return text;
}

}  // namespace

// A missing "app" and a null one decode alike, to the default condition. With true the entry holds
// for any program and for none; with false it never holds, which switches the entry off even in a
// deny list.
Result<AppCondition> AppCondition::decode(const Json* value) {
  AppCondition condition;
  if (value == nullptr || value->is_null()) return condition;
  if (value->is_boolean()) {
    condition.kind_ = value->get<bool>() ? Kind::any : Kind::never;
  } else if (value->is_string()) {
    condition.kind_ = Kind::program;
    condition.program_ = value->get<std::string>();
  } else {
    return fail("\"app\" must be null, true, false or a program name");
  }
  return condition;
}

bool AppCondition::holds(const std::optional<std::string>& program) const {
  switch (kind_) {
    case Kind::no_program: return !program.has_value();
    case Kind::any: return true;
    case Kind::never: return false;
    // Compared as exact text: "viewer" does not hold for "/usr/bin/viewer" or "Viewer".
    case Kind::program: return program.has_value() && *program == program_;
  }
  return false;
}

Result<ScopeEntry> decode_entry(const Json& value) {
  if (!value.is_object()) return bad_entry(value, "not an object");
  // Null stands for a missing key; a key whose value is null gives a pointer to that null value.
  // The pointers lead into `value`.
  const auto member = [&](const char* key) -> const Json* {
    const auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
  };
  auto app = AppCondition::decode(member("app"));
  if (!app) return bad_entry(value, app.error());
  const Json* url = member("url");
  const Json* path = member("path");
  // An entry that looks like both would be read differently by whoever wrote
  // it than by this code; refuse to guess.
  if (url && path) return bad_entry(value, "has both \"url\" and \"path\"");
  // A null "url" counts as present and is refused as not being text, whereas a null "path" is
  // treated like a missing one.
  if (url) {
    if (!url->is_string()) return bad_entry(value, "\"url\" must be a pattern text");
    return ScopeEntry(UrlEntry{Glob(url->get<std::string>()), *app});
  }
  // {} and {"path": null} are both valid and give an entry without a pattern.
  PathEntry entry{std::nullopt, *app};
  if (path && !path->is_null()) {
    if (!path->is_string()) return bad_entry(value, "\"path\" must be a pattern text");
    // Rewritten before it becomes a glob, so that pattern and checked path use the same
    // separators; a URL pattern is taken as written.
    entry.path = Glob(path_pattern(path->get<std::string>()));
  }
  return ScopeEntry(std::move(entry));
}

Result<OpenerScope> OpenerScope::decode(const Scope& scope) {
  auto allow = decode_list(scope.allow);
  if (!allow) return fail(allow.error());
  auto deny = decode_list(scope.deny);
  if (!deny) return fail(deny.error());
  return OpenerScope{std::move(*allow), std::move(*deny)};
}

template <class Matches>
bool CallScope::allows(Matches matches) const {
  std::vector<const OpenerScope*> parts;
  for (const OpenerScope& scope : command_scopes_) parts.push_back(&scope);
  if (area_scope_) parts.push_back(area_scope_.get());
  const auto any_in = [&](const std::vector<ScopeEntry>& list) { return std::ranges::any_of(list, matches); };
  for (const OpenerScope* part : parts)
    if (any_in(part->deny)) return false;
  return std::ranges::any_of(parts, [&](const OpenerScope* part) { return any_in(part->allow); });
}

bool CallScope::allows_url(std::string_view url, const std::optional<std::string>& program) const {
  return allows([&](const ScopeEntry& entry) { return entry_matches_url(entry, url, program); });
}

bool CallScope::allows_path(std::string_view path, const std::optional<std::string>& program) const {
  // Entries are compared with the resolved form, so "/home/me/shared/../x" is judged as
  // "/home/me/x". A path without a form is refused before any entry is looked at.
  const std::optional<std::string> normal = scope_form(path);
  if (!normal) return false;
  return allows([&](const ScopeEntry& entry) { return entry_matches_path(entry, *normal, program); });
}

std::string url_refusal(std::string_view url, const std::optional<std::string>& program) {
  return refusal("url", url, program);
}

std::string path_refusal(std::string_view path, const std::optional<std::string>& program) {
  return refusal("path", path, program);
}

}  // namespace sash::opener
