// The permission tables as the generator writes them: constant rows of
// strings, which the compiler only has to lay out, turned into the tables
// (sash/acl/acl.hpp) once, at the first lookup of the tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sash/acl/acl.hpp"

namespace sash::acl_data {

using Texts = std::span<const std::string_view>;
using Indexes = std::span<const std::uint32_t>;

struct ManifestRow {
  std::string_view key;
  Texts default_set;
};

// Scope values are JSON texts, checked when the rows were generated.
struct PermissionRow {
  std::string_view manifest;
  std::string_view identifier;
  Texts allow_commands, deny_commands;
  std::optional<Texts> scope_allow, scope_deny;
};

struct SetRow {
  std::string_view manifest;
  std::string_view identifier;
  std::string_view description;
  Texts permissions;
};

// A remote grant carries its address pattern; a local one an empty text.
struct GrantRow {
  bool local;
  std::string_view url;
  Texts windows, webviews;
  std::optional<std::uint64_t> scope_id;
};

// The grants of one command key, as indexes into Rows::grants.
struct CommandRow {
  std::string_view key;
  Indexes grants;
};

struct CommandScopeRow {
  std::uint64_t id;
  Texts allow, deny;
};

struct AreaScopeRow {
  std::string_view area;
  Texts allow, deny;
};

struct Rows {
  std::span<const ManifestRow> manifests;
  std::span<const PermissionRow> permissions;
  std::span<const SetRow> sets;
  std::span<const GrantRow> grants;
  std::span<const CommandRow> allow, deny;
  std::span<const CommandScopeRow> command_scopes;
  std::span<const AreaScopeRow> area_scopes;
};

AclTables tables_from_rows(const Rows& rows);

}  // namespace sash::acl_data
