// The link opener's scope: whether an address or a path a page asks to open,
// with or without a named program, may be handed on to the desktop.
//
// Input, one item a line:
//   line 1       the address or path asked for
//   line 2       the program: empty for none, else its name
//   then entries "<list><app><pattern>":
//     list  U/u an address entry allowed/denied, P/p a path entry allowed/denied,
//           N starts the scope of another grant (entries before the first N
//           belong to the area scope)
//     app   n absent, 0 null, t true, f false, anything else: that one character
//           as the program's name
//   or a line "J<json>": any JSON value decoded as an entry.
//
// The answer is judged against a model written from the rules (a deny entry in
// any scope wins over every allow; patterns are matched by POSIX fnmatch where
// the syntax is shared), and path answers against the confinement the scope
// promises: a path admitted by "<folder>/*" is that folder or inside it, after
// "." and ".." are resolved.
#include <fnmatch.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/path_text.hpp"
#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "sash/acl/glob.hpp"
#include "sash/opener/scope.hpp"

namespace {

using sash::Json;
using Program = std::optional<std::string>;

struct ModelEntry {
  bool url = false;
  bool deny = false;
  char app = 'n';
  std::string pattern;
};

bool app_holds(char app, const Program& program) {
  switch (app) {
    case 'n':
    case '0': return !program;
    case 't': return true;
    case 'f': return false;
    default: return program && *program == std::string(1, app);
  }
}

Json entry_json(const ModelEntry& entry) {
  Json value = Json::object();
  value[entry.url ? "url" : "path"] = entry.pattern;
  if (entry.app == '0') value["app"] = nullptr;
  if (entry.app == 't') value["app"] = true;
  if (entry.app == 'f') value["app"] = false;
  if (entry.app != 'n' && entry.app != '0' && entry.app != 't' && entry.app != 'f') value["app"] = std::string(1, entry.app);
  return value;
}

bool plain_ascii(std::string_view text) {
  for (const char c : text)
    if (c == 0 || static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// fnmatch where both read the pattern the same way (see fuzz_glob.cpp), the
// matcher itself elsewhere: the point here is how entries combine.
bool pattern_matches(const std::string& pattern, const std::string& text) {
  const bool shared = plain_ascii(pattern) && plain_ascii(text) && pattern.find('[') == std::string::npos &&
                      !pattern.ends_with('\\') && text.size() <= 64;
  if (!shared) return sash::glob_match(pattern, text);
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

bool model_allows(const std::vector<std::vector<ModelEntry>>& scopes, bool url, const std::string& target,
                  const Program& program) {
  const auto matches = [&](const ModelEntry& entry) {
    return entry.url == url && app_holds(entry.app, program) && pattern_matches(entry.pattern, target);
  };
  bool allowed = false;
  for (const auto& scope : scopes) {
    for (const ModelEntry& entry : scope) {
      if (!matches(entry)) continue;
      if (entry.deny) return false;
      allowed = true;
    }
  }
  return allowed;
}

// A pattern "<folder>/*" whose folder has no special character confines paths to it.
std::optional<std::string> confining_folder(const std::string& pattern) {
  if (pattern.size() < 3 || !pattern.ends_with("/*") || pattern.front() != '/') return std::nullopt;
  const std::string folder = pattern.substr(0, pattern.size() - 2);
  if (folder.find_first_of("*?[\\") != std::string::npos) return std::nullopt;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  sash::fuzz::Input input(data, size);
  const std::string target(input.line());
  const std::string program_line(input.line());
  const Program program = program_line.empty() ? Program() : Program(program_line);

  // scopes[0] is the area scope; the rest are grants' command scopes.
  std::vector<std::vector<ModelEntry>> model(1);
  std::vector<sash::Scope> scopes(1);
  while (!input.empty()) {
    const std::string_view line = input.line();
    if (line.empty()) continue;
    if (line.front() == 'N') {
      model.emplace_back();
      scopes.emplace_back();
      continue;
    }
    if (line.front() == 'J') {
      // Whatever the value, decoding answers with an entry or a readable error.
      const Json value = Json::parse(line.substr(1), nullptr, false);
      if (value.is_discarded()) continue;
      const auto decoded = sash::opener::decode_entry(value);
      if (!decoded) {
        FUZZ_CHECK(decoded.error().starts_with("invalid link opener scope entry "), decoded.error());
      } else {
        FUZZ_CHECK(value.is_object(), value.dump());
        FUZZ_CHECK(std::holds_alternative<sash::opener::UrlEntry>(*decoded) == value.contains("url"), value.dump());
      }
      continue;
    }
    if (line.size() < 2 || std::string_view("UuPp").find(line.front()) == std::string_view::npos) continue;
    ModelEntry entry;
    entry.url = line.front() == 'U' || line.front() == 'u';
    entry.deny = line.front() == 'u' || line.front() == 'p';
    entry.app = line[1];
    entry.pattern = std::string(line.substr(2));
    // Entries come from JSON text, which holds only valid UTF-8.
    try {
      (void)Json(entry.pattern).dump();
    } catch (const Json::exception&) {
      continue;
    }
    (entry.deny ? scopes.back().deny : scopes.back().allow).push_back(entry_json(entry));
    model.back().push_back(std::move(entry));
  }

  std::vector<sash::opener::OpenerScope> command_scopes;
  std::shared_ptr<const sash::opener::OpenerScope> area;
  for (std::size_t i = 0; i < scopes.size(); ++i) {
    auto decoded = sash::opener::OpenerScope::decode(scopes[i]);
    FUZZ_CHECK(decoded.ok(), decoded.ok() ? std::string() : decoded.error());
    if (i == 0) {
      area = std::make_shared<const sash::opener::OpenerScope>(std::move(*decoded));
    } else {
      command_scopes.push_back(std::move(*decoded));
    }
  }
  const sash::opener::CallScope scope(std::move(command_scopes), area);

  const bool url_allowed = scope.allows_url(target, program);
  FUZZ_CHECK(url_allowed == model_allows(model, true, target, program), target);

  const bool path_allowed = scope.allows_path(target, program);
  const std::string normal = std::filesystem::path(target).lexically_normal().string();
  FUZZ_CHECK(path_allowed == model_allows(model, false, normal, program), target + " read as " + normal);
  // Asking again with the resolved path changes nothing.
  FUZZ_CHECK(scope.allows_path(normal, program) == path_allowed, target);

  // Confinement: if every allowing path entry is "<folder>/*", no text walks out.
  if (path_allowed && target.find('\0') == std::string::npos && !target.starts_with("//")) {
    std::vector<std::string> folders;
    bool all_confining = true;
    for (const auto& part : model)
      for (const ModelEntry& entry : part) {
        if (entry.url || entry.deny) continue;
        const auto folder = confining_folder(entry.pattern);
        if (!folder) all_confining = false;
        else folders.push_back(*folder);
      }
    if (all_confining) {
      const std::string resolved = sash::path_text::normalize(target);
      bool inside = false;
      for (const std::string& folder : folders) {
        const std::string clean = sash::path_text::normalize(folder);
        inside = inside || resolved == clean || resolved.starts_with(clean == "/" ? "/" : clean + "/");
      }
      FUZZ_CHECK(inside, target + " resolved to " + resolved + " is outside every allowed folder");
    }
  }
  return 0;
}
