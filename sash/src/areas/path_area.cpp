/*
 * Builds the `path` command area, whose commands locate directories and transform path texts for
 * pages. The handlers follow one course: read the arguments, reject bad ones and paths that
 * path_text::not_local objects to, then resolve with the computed result. on_path packs that
 * course for commands with a single `path`, while resolve_directory also goes through
 * base_directory. Handlers keep copies of the directories and identifier they need, so they do not
 * depend on make_path_area's arguments staying alive.
 */
#include <functional>

#include "areas/path_text.hpp"
#include "sash/args.hpp"
#include "sash/bridge/page_scripts.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace sash {
namespace {

// The directory named `name`, or the error text for an unknown or unavailable one.
Result<std::string> base_directory(const BaseDirectories& d, const std::string& identifier, const std::string& name) {
  // An empty path counts as unavailable and becomes an error instead of an empty answer.
  const auto known = [&](const std::string& path) -> Result<std::string> {
    if (path.empty()) return fail("the " + name + " directory is not available");
    return path;
  };
  // With base `/home/u/.config` and identifier `app` this gives `/home/u/.config/app`. An empty
  // identifier is an error, since the result would otherwise be the base with a bare separator
  // after it.
  const auto below = [&](const std::string& base, std::string_view rest) -> Result<std::string> {
    if (base.empty() || identifier.empty()) return fail("the " + name + " directory is not available");
    return base + std::string(path_text::separator()) + identifier + std::string(rest);
  };
  if (name == "home") return known(d.home);
  if (name == "data") return known(d.data);
  if (name == "localData") return known(d.local_data);
  if (name == "config") return known(d.config);
  if (name == "cache") return known(d.cache);
  if (name == "temp") return known(d.temp);
  if (name == "executable") return known(d.bin);
  if (name == "resource") return known(d.executable_dir);
  if (name == "runtime") return known(d.runtime.value_or(""));
  if (name == "font") return known(d.font);
  if (name == "appConfig") return below(d.config, "");
  if (name == "appData") return below(d.data, "");
  if (name == "appLocalData") return below(d.local_data, "");
  if (name == "appCache") return below(d.cache, "");
  // Takes `state` as its base, which no plain name exposes, and adds one more level: `/s` and
  // `app` give `/s/app/logs`.
  if (name == "appLog") return below(d.state, std::string(path_text::separator()) + "logs");
  // The list limits which keys of `d.user` can be asked for. A listed name without an entry is
  // "not available"; a name outside the list falls through to "unknown directory".
  for (const char* user : {"desktop", "document", "download", "audio", "picture", "public", "template", "video"}) {
    if (name != user) continue;
    const auto found = d.user.find(name);
    return known(found == d.user.end() ? "" : found->second);
  }
  return fail("unknown directory " + name);
}

// The first path of `paths` that is not this machine's, as a refusal.
std::optional<std::string> not_local(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (auto refused = path_text::not_local(path)) return refused;
  return std::nullopt;
}

// A command of one required text argument `path` answering with a text.
CommandArea::Command on_path(std::string command, std::function<Json(const std::string&)> run) {
  // The returned handler owns `command` and `run`, since it is called after on_path has returned.
  return [command = std::move(command), run = std::move(run)](Invocation& invocation, const Resolver& resolver) {
    const auto path = Args(invocation.call, command).text("path");
    if (!path) return resolver.reject(path.error());
    if (auto refused = path_text::not_local(*path)) return resolver.reject(*refused);
    resolver.resolve(run(*path));
  };
}

}  // namespace

std::unique_ptr<CommandArea> make_path_area(BaseDirectories directories, std::string identifier) {
  auto area = std::make_unique<CommandArea>("path");
  // Pages learn the platform's separators from the bridge object's plugins.path.
  bridge::BridgeScriptParams params;
  params.path_separator = path_text::separator();
  params.path_delimiter = path_text::delimiter();
  area->set_page_script(bridge::path_script(params));
  area->add("resolve_directory", [directories, identifier](Invocation& invocation, const Resolver& resolver) {
    const Args args(invocation.call, "resolve_directory");
    const auto name = args.text("directory");
    if (!name) return resolver.reject(name.error());
    // Two layers: the Result may carry an error, and the optional inside it tells whether a path
    // was given.
    const auto path = args.optional_text("path");
    if (!path) return resolver.reject(path.error());
    if (path->has_value())
      if (auto refused = path_text::not_local(**path)) return resolver.reject(*refused);
    auto base = base_directory(directories, identifier, *name);
    if (!base) return resolver.reject(base.error());
    // By join's rules an absolute `path` replaces the base, and the result is not normalised: base
    // `/b` with `../x` gives `/b/../x`.
    resolver.resolve(path->has_value() ? path_text::join({*base, **path}) : *base);
  });
  // The working directory is the one recorded when the area was made; a later change of the
  // process's directory does not affect it.
  area->add("resolve", [current = directories.current](Invocation& invocation, const Resolver& resolver) {
    const auto paths = Args(invocation.call, "resolve").text_list("paths");
    if (!paths) return resolver.reject(paths.error());
    if (auto refused = not_local(*paths)) return resolver.reject(*refused);
    // The working directory is joined first, so with `/w` the pieces `a` and `../b` give `/w/b`,
    // and an absolute piece discards it.
    resolver.resolve(path_text::resolve(*paths, current));
  });
  area->add("join", [](Invocation& invocation, const Resolver& resolver) {
    const auto paths = Args(invocation.call, "join").text_list("paths");
    if (!paths) return resolver.reject(paths.error());
    if (auto refused = not_local(*paths)) return resolver.reject(*refused);
    resolver.resolve(path_text::join(*paths));
  });
  area->add("normalize", on_path("normalize", [](const std::string& p) { return path_text::normalize(p); }));
  area->add("dirname", on_path("dirname", [](const std::string& p) { return path_text::dirname(p); }));
  area->add("extname", on_path("extname", [](const std::string& p) { return path_text::extname(p); }));
  area->add("is_absolute", on_path("is_absolute", [](const std::string& p) { return path_text::is_absolute(p); }));
  // Written out instead of using on_path because it takes a second argument, the optional `ext`.
  area->add("basename", [](Invocation& invocation, const Resolver& resolver) {
    const Args args(invocation.call, "basename");
    const auto path = args.text("path");
    if (!path) return resolver.reject(path.error());
    if (auto refused = path_text::not_local(*path)) return resolver.reject(*refused);
    const auto ext = args.optional_text("ext");
    if (!ext) return resolver.reject(ext.error());
    resolver.resolve(path_text::basename(*path, *ext));
  });
  return area;
}

}  // namespace sash
