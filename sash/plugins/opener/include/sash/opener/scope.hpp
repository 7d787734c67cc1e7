// The link opener's scope: which addresses and paths may be handed on, and
// with which program. Entries come from the permission set as JSON values:
//
//   {"url": "<pattern>", "app": ...}    an address entry
//   {"path": "<pattern>", "app": ...}   a path entry (any object without "url")
//
// "app" says which program the entry is about: absent or null, only when none
// is named; true, whether or not one is named; false, never; a text, only
// when exactly that program is named.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "sash/acl/acl.hpp"
#include "sash/acl/glob.hpp"
#include "sash/result.hpp"

namespace sash::opener {

class AppCondition {
 public:
  enum class Kind { no_program, any, never, program };

  static Result<AppCondition> decode(const Json* value);  // nullptr: the member is absent
  bool holds(const std::optional<std::string>& program) const;

  Kind kind() const { return kind_; }
  const std::string& program() const { return program_; }

 private:
  Kind kind_ = Kind::no_program;
  std::string program_;
};

struct UrlEntry {
  Glob url;
  AppCondition app;
};

struct PathEntry {
  std::optional<Glob> path;  // an entry without a pattern admits no path
  AppCondition app;
};

using ScopeEntry = std::variant<UrlEntry, PathEntry>;

Result<ScopeEntry> decode_entry(const Json& value);

// One scope of the permission set (the area's, or a grant's command scope),
// decoded once into entries with their patterns.
struct OpenerScope {
  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;

  static Result<OpenerScope> decode(const Scope& scope);
};

// Everything that applies to one call: its grants' command scopes and the
// area scope. A deny entry anywhere wins over every allow entry.
class CallScope {
 public:
  CallScope(std::vector<OpenerScope> command_scopes, std::shared_ptr<const OpenerScope> area_scope)
      : command_scopes_(std::move(command_scopes)), area_scope_(std::move(area_scope)) {}

  bool allows_url(std::string_view url, const std::optional<std::string>& program) const;
  bool allows_path(std::string_view path, const std::optional<std::string>& program) const;

 private:
  template <class Matches>
  bool allows(Matches matches) const;

  std::vector<OpenerScope> command_scopes_;
  std::shared_ptr<const OpenerScope> area_scope_;  // shared by every call; may be null
};

// The texts a refused call is answered with.
std::string url_refusal(std::string_view url, const std::optional<std::string>& program);
std::string path_refusal(std::string_view path, const std::optional<std::string>& program);

}  // namespace sash::opener
