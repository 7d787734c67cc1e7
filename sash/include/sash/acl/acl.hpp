// The permission set: which page may call which built-in command. Compiled in
// by the generator (sash-gen acl) from the areas' manifests and the
// application's capabilities, built once at start-up and never changed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sash/acl/glob.hpp"
#include "sash/util/url.hpp"

namespace sash {

using Json = nlohmann::json;

// Catalogue key under which an application would describe permissions for its
// own (unprefixed) commands, and the area-scope key for those commands.
inline constexpr std::string_view app_acl_key = "__app-acl__";

// Where a grant entry applies: pages at the private origin, or remote pages
// whose whole address matches a glob pattern.
struct ExecutionContext {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  Glob url;  // remote only

  static ExecutionContext local() { return {}; }
  static ExecutionContext remote(std::string url_pattern) {
    return {Kind::remote, Glob(std::move(url_pattern))};
  }
  friend bool operator==(const ExecutionContext&, const ExecutionContext&) = default;
};

// Where a call comes from, as dispatch classified its page address.
struct CallingContext {
  enum class Kind { local, remote };
  Kind kind = Kind::remote;
  Url address;  // remote only

  static CallingContext local() { return {Kind::local, {}}; }
  static CallingContext remote(Url address) { return {Kind::remote, std::move(address)}; }
};

// Local entries cover local callers only; remote entries cover remote callers
// whose address matches their pattern.
bool context_matches(const ExecutionContext& entry, const CallingContext& caller);

// One way in which a command may be reached. Entries keep no record of the
// capability or permission that produced them.
struct Grant {
  ExecutionContext context;
  std::vector<Glob> windows;   // window label patterns
  std::vector<Glob> webviews;  // web view label patterns
  std::optional<std::uint64_t> scope_id;  // key into the command scopes

  bool covers(std::string_view window, std::string_view webview) const;
  friend bool operator==(const Grant&, const Grant&) = default;
};

// Scope values; their shape belongs to the command area that reads them.
struct Scope {
  std::vector<Json> allow;
  std::vector<Json> deny;
  friend bool operator==(const Scope&, const Scope&) = default;
};

// One named permission of an area: commands it allows or denies, scope values.
struct Permission {
  std::string identifier;
  std::vector<std::string> allow_commands;
  std::vector<std::string> deny_commands;
  std::optional<std::vector<Json>> scope_allow;
  std::optional<std::vector<Json>> scope_deny;
};

// A named list of permission identifiers (an area's default set, or a further set).
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

struct AreaManifest {
  PermissionGroup default_set;
  std::map<std::string, Permission, std::less<>> permissions;
  std::map<std::string, PermissionGroup, std::less<>> sets;
  std::optional<Json> scope_schema;
};

// Everything the generator compiles in. Maps are ordered byte-wise by key.
struct AclTables {
  std::map<std::string, AreaManifest, std::less<>> catalogue;
  std::map<std::string, std::vector<Grant>, std::less<>> allow;
  std::map<std::string, std::vector<Grant>, std::less<>> deny;
  std::map<std::uint64_t, Scope> command_scopes;
  std::map<std::string, Scope, std::less<>> area_scopes;
};

// The tables behind the one lock the application owns. Calls from several
// pages may look up at once; they take turns for the length of one read.
class PermissionSet {
 public:
  explicit PermissionSet(AclTables tables) : tables_(std::move(tables)) {}
  PermissionSet(const PermissionSet&) = delete;
  PermissionSet& operator=(const PermissionSet&) = delete;

  // The grant entries that let this caller reach `command_key`, in table order;
  // empty when the call is not granted.
  std::vector<Grant> lookup(std::string_view command_key, std::string_view window_label,
                            std::string_view webview_label, const CallingContext& caller) const;

  // Whether application commands are subject to the tables at all.
  bool has_app_manifest() const;

  // An area's scope (or app_acl_key's, for application commands).
  std::optional<Scope> area_scope(std::string_view area) const;
  std::optional<Scope> command_scope(std::uint64_t scope_id) const;

 private:
  mutable std::mutex mutex_;
  const AclTables tables_;
};

}  // namespace sash
