/*
 * Builds the "app" area, whose commands tell a page the package's name and version, the identifier
 * and the framework's version.
 */
#include "sash/areas/builtin_areas.hpp"
#include "sash/app/version.hpp"

namespace sash {

std::unique_ptr<CommandArea> make_app_area(PackageInfo package, std::string identifier) {
  auto area = std::make_unique<CommandArea>("app");
  // Answers that never change: each command replies with its constant.
  const auto constant = [](Json value) {
    // Each handler owns its value, so it can still answer when this function's arguments are gone.
    return [value = std::move(value)](Invocation&, const Resolver& resolver) { resolver.resolve(value); };
  };
  area->add("version", constant(package.version.to_string()));
  area->add("name", constant(package.name));
  area->add("identifier", constant(identifier));
  area->add("framework_version", constant(std::string(framework_version)));
  return area;
}

}  // namespace sash
