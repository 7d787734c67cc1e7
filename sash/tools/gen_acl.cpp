// sash-gen acl: compiles area manifests and capabilities into the permission
// tables (sash/acl/acl.hpp).
//
// Inputs are folders searched for *.json files of two kinds:
//
//   area manifest   {"manifest": "core:window", "area": "window",
//                    "commands": [...],        each gets "allow-" and "deny-" permissions
//                    "permissions": [...],     further permissions (e.g. scope-only ones)
//                    "sets": [...],            further named sets
//                    "default": [...]}         the default set, in order
//   capability      {"capability": "default", "description": "...",
//                    "local": true, "remote": ["https://*.example.com/*"],
//                    "windows": ["main"], "webviews": [],
//                    "permissions": ["core:default", "opener:default"]}
//
// Only capabilities grant anything: each permission they reach adds one grant
// entry per execution context to the allow (or deny) table, and scope values
// of a permission that names no command become its area's scope.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "generator.hpp"

namespace sash::gen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::string_view app_acl_key = "__app-acl__";

struct PermissionSource {
  std::string identifier;
  std::vector<std::string> allow, deny;
  std::optional<std::vector<Json>> scope_allow, scope_deny;
};

struct SetSource {
  std::string identifier, description;
  std::vector<std::string> permissions;
};

struct ManifestSource {
  std::string key, area;
  std::string file;
  std::vector<std::string> commands;
  std::vector<std::string> default_set;
  std::map<std::string, PermissionSource> permissions;
  std::map<std::string, SetSource> sets;
};

struct GrantSource {
  bool local = true;
  std::string url;  // remote only
  std::vector<std::string> windows, webviews;
  std::optional<std::uint64_t> scope_id;
  friend bool operator==(const GrantSource&, const GrantSource&) = default;
};

struct CapabilitySource {
  std::string identifier, file;
  bool local = false;
  std::vector<std::string> remote, windows, webviews, permissions;
};

struct Tables {
  std::map<std::string, std::vector<GrantSource>> allow, deny;
  std::map<std::uint64_t, std::pair<std::vector<Json>, std::vector<Json>>> command_scopes;
  std::map<std::string, std::pair<std::vector<Json>, std::vector<Json>>> area_scopes;
};

[[noreturn]] void bad(const std::string& file, const std::string& what) { throw InputError(file + ": " + what); }

void only_fields(const Json& object, const std::string& file, std::initializer_list<std::string_view> known) {
  for (const auto& [name, value] : object.items()) {
    if (std::find(known.begin(), known.end(), name) == known.end()) bad(file, "unknown field \"" + name + "\"");
  }
}

std::string text_field(const Json& object, const std::string& file, const char* name, bool required = true) {
  const auto found = object.find(name);
  if (found == object.end()) {
    if (required) bad(file, std::string("missing \"") + name + "\"");
    return {};
  }
  if (!found->is_string()) bad(file, std::string("\"") + name + "\" must be a string");
  return found->get<std::string>();
}

std::vector<std::string> text_list(const Json& object, const std::string& file, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) return {};
  if (!found->is_array()) bad(file, std::string("\"") + name + "\" must be a list of strings");
  std::vector<std::string> out;
  for (const Json& item : *found) {
    if (!item.is_string()) bad(file, std::string("\"") + name + "\" must be a list of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

bool is_command_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string kebab(std::string command) {
  std::ranges::replace(command, '_', '-');
  return command;
}

void add_permission(ManifestSource& manifest, PermissionSource permission) {
  const std::string id = permission.identifier;
  if (!manifest.permissions.emplace(id, std::move(permission)).second)
    bad(manifest.file, "permission \"" + id + "\" is defined twice");
}

std::optional<std::vector<Json>> scope_list(const Json& scope, const std::string& file, const char* name) {
  const auto found = scope.find(name);
  if (found == scope.end()) return std::nullopt;
  if (!found->is_array()) bad(file, std::string("scope \"") + name + "\" must be a list");
  return found->get<std::vector<Json>>();
}

ManifestSource read_manifest(const Json& doc, const std::string& file) {
  only_fields(doc, file, {"manifest", "area", "commands", "permissions", "sets", "default"});
  ManifestSource m;
  m.file = file;
  m.key = text_field(doc, file, "manifest");
  m.area = text_field(doc, file, "area", false);
  m.commands = text_list(doc, file, "commands");
  m.default_set = text_list(doc, file, "default");
  if (m.key.empty()) bad(file, "the manifest key is empty");
  if (m.area.empty() && m.key == app_acl_key) m.area = std::string(app_acl_key);
  if (m.area.find_first_of(":|") != std::string::npos) bad(file, "the area name may not hold ':' or '|'");

  std::set<std::string> seen;
  for (const std::string& command : m.commands) {
    if (!is_command_name(command)) bad(file, "\"" + command + "\" is not a command name (a-z, 0-9, _)");
    if (!seen.insert(command).second) bad(file, "command \"" + command + "\" is listed twice");
    add_permission(m, {"allow-" + kebab(command), {command}, {}, std::nullopt, std::nullopt});
    add_permission(m, {"deny-" + kebab(command), {}, {command}, std::nullopt, std::nullopt});
  }
  if (const auto extra = doc.find("permissions"); extra != doc.end()) {
    if (!extra->is_array()) bad(file, "\"permissions\" must be a list");
    for (const Json& entry : *extra) {
      if (!entry.is_object()) bad(file, "each permission must be an object");
      only_fields(entry, file, {"identifier", "allow", "deny", "scope"});
      PermissionSource p;
      p.identifier = text_field(entry, file, "identifier");
      p.allow = text_list(entry, file, "allow");
      p.deny = text_list(entry, file, "deny");
      for (const auto& list : {p.allow, p.deny}) {
        for (const std::string& command : list) {
          if (!seen.contains(command))
            bad(file, "permission \"" + p.identifier + "\" names \"" + command + "\", which is not a command of this area");
        }
      }
      if (const auto scope = entry.find("scope"); scope != entry.end()) {
        if (!scope->is_object()) bad(file, "\"scope\" must be an object");
        only_fields(*scope, file, {"allow", "deny"});
        p.scope_allow = scope_list(*scope, file, "allow");
        p.scope_deny = scope_list(*scope, file, "deny");
      }
      add_permission(m, std::move(p));
    }
  }
  if (const auto sets = doc.find("sets"); sets != doc.end()) {
    if (!sets->is_array()) bad(file, "\"sets\" must be a list");
    for (const Json& entry : *sets) {
      if (!entry.is_object()) bad(file, "each set must be an object");
      only_fields(entry, file, {"identifier", "description", "permissions"});
      SetSource s{text_field(entry, file, "identifier"), text_field(entry, file, "description", false),
                  text_list(entry, file, "permissions")};
      if (s.identifier == "default" || m.permissions.contains(s.identifier) || m.sets.contains(s.identifier))
        bad(file, "set \"" + s.identifier + "\" clashes with another name of this area");
      const std::string id = s.identifier;
      m.sets.emplace(id, std::move(s));
    }
  }
  if (m.area.empty()) {
    for (const auto& [id, p] : m.permissions) {
      if (!p.allow.empty() || !p.deny.empty() || p.scope_allow || p.scope_deny)
        bad(file, "permission \"" + id + "\" needs the manifest's \"area\"");
    }
  }
  return m;
}

CapabilitySource read_capability(const Json& doc, const std::string& file) {
  only_fields(doc, file, {"capability", "description", "local", "remote", "windows", "webviews", "permissions"});
  CapabilitySource c;
  c.file = file;
  c.identifier = text_field(doc, file, "capability");
  text_field(doc, file, "description", false);
  if (const auto local = doc.find("local"); local != doc.end()) {
    if (!local->is_boolean()) bad(file, "\"local\" must be true or false");
    c.local = local->get<bool>();
  }
  c.remote = text_list(doc, file, "remote");
  c.windows = text_list(doc, file, "windows");
  c.webviews = text_list(doc, file, "webviews");
  c.permissions = text_list(doc, file, "permissions");
  // A capability that reaches no page would silently grant nothing: say so.
  if (!c.local && c.remote.empty()) bad(file, "the capability applies to no page (neither \"local\" nor \"remote\")");
  if (c.windows.empty() && c.webviews.empty()) bad(file, "the capability names no window or web view");
  return c;
}

struct Catalogue {
  std::map<std::string, ManifestSource> manifests;
  std::vector<CapabilitySource> capabilities;
};

Catalogue read_inputs(const std::vector<std::string>& dirs) {
  Catalogue catalogue;
  for (const std::string& dir : dirs) {
    if (!fs::is_directory(dir)) throw InputError(dir + ": not a folder");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::ranges::sort(files);
    for (const fs::path& path : files) {
      const std::string file = path.string();
      Json doc;
      try {
        doc = Json::parse(read_file(path));
      } catch (const Json::parse_error& e) {
        bad(file, e.what());
      }
      if (!doc.is_object()) bad(file, "expected a JSON object");
      if (doc.contains("manifest")) {
        ManifestSource m = read_manifest(doc, file);
        const std::string key = m.key;
        if (const auto [it, added] = catalogue.manifests.emplace(key, std::move(m)); !added)
          bad(file, "manifest \"" + key + "\" is also defined in " + it->second.file);
      } else if (doc.contains("capability")) {
        catalogue.capabilities.push_back(read_capability(doc, file));
      } else {
        bad(file, "neither an area manifest (\"manifest\") nor a capability (\"capability\")");
      }
    }
  }
  std::set<std::string> capability_ids;
  for (const auto& c : catalogue.capabilities) {
    if (!capability_ids.insert(c.identifier).second) bad(c.file, "capability \"" + c.identifier + "\" is defined twice");
  }
  return catalogue;
}

// Resolves permission references ("area:id", or "id" inside an area's own
// lists) to the permissions they reach, in first-reached order.
class Resolver {
 public:
  explicit Resolver(const Catalogue& catalogue) : catalogue_(catalogue) {}

  void check_default_sets() {
    for (const auto& [key, m] : catalogue_.manifests) {
      std::vector<Reached> ignored;
      for (const std::string& ref : m.default_set) reach(m, ref, m.file, ignored, {});
      for (const auto& [id, s] : m.sets)
        for (const std::string& ref : s.permissions) reach(m, ref, m.file, ignored, {});
    }
  }

  struct Reached {
    const ManifestSource* manifest;
    const PermissionSource* permission;
  };

  std::vector<Reached> capability(const CapabilitySource& c) {
    std::vector<Reached> out;
    for (const std::string& ref : c.permissions) {
      const auto colon = ref.rfind(':');
      if (colon == std::string::npos) bad(c.file, "\"" + ref + "\" must name its area (\"area:permission\")");
      reach_qualified(ref, c.file, out, {});
    }
    return out;
  }

 private:
  void reach_qualified(const std::string& ref, const std::string& file, std::vector<Reached>& out,
                       std::vector<std::string> path) {
    const auto colon = ref.rfind(':');
    const auto m = catalogue_.manifests.find(ref.substr(0, colon));
    if (m == catalogue_.manifests.end()) bad(file, "\"" + ref + "\" names an unknown area \"" + ref.substr(0, colon) + "\"");
    resolve_in(m->second, ref.substr(colon + 1), ref, file, out, std::move(path));
  }

  void reach(const ManifestSource& within, const std::string& ref, const std::string& file,
             std::vector<Reached>& out, std::vector<std::string> path) {
    if (ref.find(':') != std::string::npos) return reach_qualified(ref, file, out, std::move(path));
    resolve_in(within, ref, within.key + ":" + ref, file, out, std::move(path));
  }

  void resolve_in(const ManifestSource& m, const std::string& id, const std::string& full, const std::string& file,
                  std::vector<Reached>& out, std::vector<std::string> path) {
    if (std::ranges::find(path, full) != path.end()) bad(file, "permission sets refer to each other in a loop at \"" + full + "\"");
    path.push_back(full);
    if (id == "default") {
      for (const std::string& ref : m.default_set) reach(m, ref, m.file, out, path);
    } else if (const auto p = m.permissions.find(id); p != m.permissions.end()) {
      const bool known = std::ranges::any_of(out, [&](const Reached& r) { return r.permission == &p->second; });
      if (!known) out.push_back({&m, &p->second});
    } else if (const auto s = m.sets.find(id); s != m.sets.end()) {
      for (const std::string& ref : s->second.permissions) reach(m, ref, m.file, out, path);
    } else {
      bad(file, "\"" + full + "\" is not a permission or set of \"" + m.key + "\"");
    }
  }

  const Catalogue& catalogue_;
};

std::string command_key(const ManifestSource& m, const std::string& command) {
  if (m.key == app_acl_key) return command;
  return "plugin:" + m.area + "|" + command;
}

void add_entry(std::vector<GrantSource>& entries, const GrantSource& entry) {
  if (std::ranges::find(entries, entry) == entries.end()) entries.push_back(entry);
}

void add_values(std::vector<Json>& to, const std::optional<std::vector<Json>>& values) {
  if (!values) return;
  for (const Json& v : *values)
    if (std::ranges::find(to, v) == to.end()) to.push_back(v);
}

Tables build_tables(const Catalogue& catalogue) {
  Resolver resolver(catalogue);
  resolver.check_default_sets();
  Tables tables;
  std::uint64_t next_scope = 1;
  for (const CapabilitySource& c : catalogue.capabilities) {
    std::vector<GrantSource> contexts;
    if (c.local) contexts.push_back({true, {}, c.windows, c.webviews, std::nullopt});
    for (const std::string& url : c.remote) contexts.push_back({false, url, c.windows, c.webviews, std::nullopt});

    for (const auto& [m, p] : resolver.capability(c)) {
      const bool scoped = p->scope_allow || p->scope_deny;
      std::optional<std::uint64_t> scope_id;
      if (scoped && p->allow.empty()) {
        auto& scope = tables.area_scopes[m->area];
        add_values(scope.first, p->scope_allow);
        add_values(scope.second, p->scope_deny);
      } else if (scoped) {
        scope_id = next_scope++;
        auto& scope = tables.command_scopes[*scope_id];
        add_values(scope.first, p->scope_allow);
        add_values(scope.second, p->scope_deny);
      }
      for (GrantSource entry : contexts) {
        for (const std::string& command : p->allow) {
          entry.scope_id = scope_id;
          add_entry(tables.allow[command_key(*m, command)], entry);
        }
        entry.scope_id.reset();
        for (const std::string& command : p->deny) add_entry(tables.deny[command_key(*m, command)], entry);
      }
    }
  }
  return tables;
}

// ---- C++ output -------------------------------------------------------------
//
// The tables are written as constant rows (sash/acl/acl_data.hpp), which the
// compiler lays out as data, with every list of texts written once.

class RowWriter {
 public:
  // The name of an array holding these texts, or "{}" for none.
  std::string texts(const std::vector<std::string>& items) {
    std::vector<std::string> literals;
    for (const std::string& item : items) literals.push_back(cpp_string(item) + "sv");
    return array("std::string_view", std::move(literals));
  }

  std::string json_texts(const std::vector<Json>& values) {
    std::vector<std::string> texts;
    for (const Json& v : values) texts.push_back(v.dump());
    return this->texts(texts);
  }

  std::string optional_json_texts(const std::optional<std::vector<Json>>& values) {
    if (!values) return "std::nullopt";
    return values->empty() ? "Texts{}" : json_texts(*values);
  }

  std::string indexes(const std::vector<std::size_t>& items) {
    std::vector<std::string> literals;
    for (std::size_t item : items) literals.push_back(std::to_string(item));
    return array("std::uint32_t", std::move(literals));
  }

  const std::string& arrays() const { return arrays_; }

 private:
  // Each distinct list of one element type becomes one array.
  std::string array(const std::string& type, std::vector<std::string> literals) {
    if (literals.empty()) return "{}";
    auto [it, added] = names_.try_emplace({type, std::move(literals)}, "a" + std::to_string(names_.size()));
    if (added) {
      arrays_ += "constexpr " + type + " " + it->second + "[] = {";
      const std::vector<std::string>& items = it->first.second;
      for (std::size_t i = 0; i < items.size(); ++i) arrays_ += (i ? ", " : "") + items[i];
      arrays_ += "};\n";
    }
    return it->second;
  }

  std::map<std::pair<std::string, std::vector<std::string>>, std::string> names_;
  std::string arrays_;
};

// "constexpr Type name[] = {rows};" and the name, or no array and "{}".
std::string row_array(std::string& out, const char* type, const char* name, const std::vector<std::string>& rows) {
  if (rows.empty()) return "{}";
  out += std::string("constexpr ") + type + " " + name + "[] = {\n";
  for (const std::string& row : rows) out += "    {" + row + "},\n";
  out += "};\n";
  return name;
}

std::vector<std::string> command_rows(const std::map<std::string, std::vector<GrantSource>>& table,
                                      std::vector<GrantSource>& distinct, RowWriter& lists) {
  std::vector<std::string> rows;
  for (const auto& [key, entries] : table) {
    std::vector<std::size_t> indexes;
    for (const GrantSource& entry : entries) {
      auto found = std::ranges::find(distinct, entry);
      if (found == distinct.end()) found = distinct.insert(distinct.end(), entry);
      indexes.push_back(static_cast<std::size_t>(found - distinct.begin()));
    }
    rows.push_back(cpp_string(key) + "sv, " + lists.indexes(indexes));
  }
  return rows;
}

std::string emit(const Catalogue& catalogue, const Tables& tables) {
  RowWriter lists;
  std::vector<std::string> manifests, permissions, sets;
  for (const auto& [key, m] : catalogue.manifests) {
    const std::string manifest = cpp_string(key) + "sv";
    manifests.push_back(manifest + ", " + lists.texts(m.default_set));
    for (const auto& [id, p] : m.permissions)
      permissions.push_back(manifest + ", " + cpp_string(id) + "sv, " + lists.texts(p.allow) + ", " +
                            lists.texts(p.deny) + ", " + lists.optional_json_texts(p.scope_allow) + ", " +
                            lists.optional_json_texts(p.scope_deny));
    for (const auto& [id, set] : m.sets)
      sets.push_back(manifest + ", " + cpp_string(id) + "sv, " + cpp_string(set.description) + "sv, " +
                     lists.texts(set.permissions));
  }

  std::vector<GrantSource> distinct;
  const std::vector<std::string> allow = command_rows(tables.allow, distinct, lists);
  const std::vector<std::string> deny = command_rows(tables.deny, distinct, lists);
  std::vector<std::string> grants;
  for (const GrantSource& g : distinct)
    grants.push_back(std::string(g.local ? "true" : "false") + ", " + cpp_string(g.url) + "sv, " +
                     lists.texts(g.windows) + ", " + lists.texts(g.webviews) + ", " +
                     (g.scope_id ? "std::uint64_t{" + std::to_string(*g.scope_id) + "}" : std::string("std::nullopt")));
  std::vector<std::string> command_scopes, area_scopes;
  for (const auto& [id, scope] : tables.command_scopes)
    command_scopes.push_back(std::to_string(id) + ", " + lists.json_texts(scope.first) + ", " +
                             lists.json_texts(scope.second));
  for (const auto& [area, scope] : tables.area_scopes)
    area_scopes.push_back(cpp_string(area) + "sv, " + lists.json_texts(scope.first) + ", " +
                          lists.json_texts(scope.second));

  std::string rows;
  const std::string fields[] = {
      row_array(rows, "ManifestRow", "manifests", manifests),
      row_array(rows, "PermissionRow", "permissions", permissions),
      row_array(rows, "SetRow", "sets", sets),
      row_array(rows, "GrantRow", "grants", grants),
      row_array(rows, "CommandRow", "allow", allow),
      row_array(rows, "CommandRow", "deny", deny),
      row_array(rows, "CommandScopeRow", "command_scopes", command_scopes),
      row_array(rows, "AreaScopeRow", "area_scopes", area_scopes)};
  std::string all_fields;
  for (const std::string& field : fields) all_fields += (all_fields.empty() ? "" : ", ") + field;

  return "// Generated by sash-gen acl. Do not edit: change the manifests and capabilities instead.\n"
         "#include <cstdint>\n#include <optional>\n#include <string_view>\n\n"
         "#include \"sash/acl/acl_data.hpp\"\n#include \"sash/generated.hpp\"\n\n"
         "namespace {\n\n"
         "using namespace std::string_view_literals;\n"
         "using namespace sash::acl_data;\n\n" +
         lists.arrays() + "\n" + rows +
         "\n}  // namespace\n\n"
         "const sash::AclTables& sash::generated::acl_tables() {\n"
         "  static const sash::AclTables tables = tables_from_rows({" + all_fields + "});\n"
         "  return tables;\n}\n";
}

}  // namespace

int run_acl(const std::vector<std::string>& args) {
  const Options options(args);
  const fs::path out = options.required("out");
  if (options.positional.empty()) throw InputError("no manifest or capability folders given");
  const Catalogue catalogue = read_inputs(options.positional);
  write_file(out, emit(catalogue, build_tables(catalogue)));
  return 0;
}

}  // namespace sash::gen
