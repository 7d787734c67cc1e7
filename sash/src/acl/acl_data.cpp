/*
 * Builds the access-control tables from rows of plain text and numbers. Texts are copied into
 * strings and globs or parsed as JSON. Grants are converted once into a list, and the allow and
 * deny rows then pick from it by index, each command key receiving its own copies.
 */
#include "sash/acl/acl_data.hpp"

#include <string>
#include <vector>

namespace sash::acl_data {
namespace {

std::vector<std::string> strings(Texts texts) { return {texts.begin(), texts.end()}; }

std::vector<Glob> globs(Texts patterns) {
  std::vector<Glob> out;
  out.reserve(patterns.size());
  for (std::string_view pattern : patterns) out.emplace_back(std::string(pattern));
  return out;
}

std::vector<Json> json_values(Texts texts) {
  std::vector<Json> out;
  out.reserve(texts.size());
  for (std::string_view text : texts) out.push_back(Json::parse(text));
  return out;
}

// Keeps "no list" apart from an empty list: nullopt stays nullopt.
std::optional<std::vector<Json>> json_values(const std::optional<Texts>& texts) {
  if (!texts) return std::nullopt;
  return json_values(*texts);
}

// The row's url is read only when the row is not local.
Grant grant(const GrantRow& row) {
  return {row.local ? ExecutionContext::local() : ExecutionContext::remote(std::string(row.url)), globs(row.windows),
          globs(row.webviews), row.scope_id};
}

void add_commands(std::map<std::string, std::vector<Grant>, std::less<>>& table, std::span<const CommandRow> rows,
                  const std::vector<Grant>& grants) {
  for (const CommandRow& row : rows) {
    // Rows that share a key add to one list. A row without grants still creates its key, with an
    // empty list that allows or denies nothing.
    std::vector<Grant>& entries = table[std::string(row.key)];
    // at() throws on an index outside the grant list instead of reading past its end.
    for (std::uint32_t index : row.grants) entries.push_back(grants.at(index));
  }
}

}  // namespace

AclTables tables_from_rows(const Rows& rows) {
  AclTables t;
  for (const ManifestRow& row : rows.manifests)
    t.catalogue[std::string(row.key)].default_set = {"default", "", strings(row.default_set)};
  for (const PermissionRow& row : rows.permissions) {
    const std::string id(row.identifier);
    t.catalogue[std::string(row.manifest)].permissions.emplace(
        id, Permission{id, strings(row.allow_commands), strings(row.deny_commands), json_values(row.scope_allow),
                       json_values(row.scope_deny)});
  }
  for (const SetRow& row : rows.sets) {
    const std::string id(row.identifier);
    t.catalogue[std::string(row.manifest)].sets.emplace(
        id, PermissionGroup{id, std::string(row.description), strings(row.permissions)});
  }
  std::vector<Grant> grants;
  grants.reserve(rows.grants.size());
  // Row order must be kept, because the command rows name a grant by its position: index 2 is the
  // third grant row.
  for (const GrantRow& row : rows.grants) grants.push_back(grant(row));
  add_commands(t.allow, rows.allow, grants);
  add_commands(t.deny, rows.deny, grants);
  for (const CommandScopeRow& row : rows.command_scopes)
    t.command_scopes.emplace(row.id, Scope{json_values(row.allow), json_values(row.deny)});
  for (const AreaScopeRow& row : rows.area_scopes)
    t.area_scopes.emplace(std::string(row.area), Scope{json_values(row.allow), json_values(row.deny)});
  return t;
}

}  // namespace sash::acl_data
