/*
 * Registers the `close` command, which drops a resource id held for the calling web view. The view
 * label comes from the invocation's source, not from the page's arguments.
 */
#include "resource_args.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace sash {

std::unique_ptr<CommandArea> make_resources_area(ResourceTable& resources) {
  auto area = std::make_unique<CommandArea>("resources");
  area->add("close", [&resources](Invocation& invocation, const Resolver& resolver) {
    const auto rid = rid_argument(invocation.call, "close");
    if (!rid) return resolver.reject(rid.error());
    const auto closed = resources.close(invocation.source.webview_label, *rid);
    if (!closed) return resolver.reject(closed.error());
    resolver.resolve(nullptr);
  });
  return area;
}

}  // namespace sash
