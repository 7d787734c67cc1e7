/*
 * Joins the plugin registry, the command dispatcher and the shared event and resource stores into
 * one core. Construction registers the caller's plugins and builds the dispatcher over the
 * registry; setup then gives the event hub the window actions, adds the built-in areas and has the
 * registry set up its plugins. The script getters read the page and API scripts back from the
 * registry.
 */
#include "app_core.hpp"

#include "channel_area.hpp"
#include "sash/areas/base_directories.hpp"
#include "sash/areas/builtin_areas.hpp"
#include "sash/assets/private_origin.hpp"

namespace sash {

AppCore::AppCore(const Context& context, const std::string& invoke_key, std::vector<std::unique_ptr<Plugin>> plugins,
                 CommandHandler commands)
    : context_(context) {
  for (auto& plugin : plugins) registry_.add(std::move(plugin));
  // The permission set is dereferenced here, so the context must already own one; build_context
  // fills it before it returns.
  dispatcher_ = std::make_unique<CommandDispatcher>(invoke_key, *context.permissions, registry_, std::move(commands),
                                                    PrivateOrigin{std::string(kPrivateProtocol), "localhost"},
                                                    AppCommandCallers::from_config(context.config.app));
}

AppCore::~AppCore() = default;

Result<void> AppCore::setup(WindowQueries& windows, WindowActions& actions, const ImageDecoder& images,
                            MenuDisplay& menus) {
  events_.attach(actions);
  const PluginServices services{&context_, context_.permissions.get(), &tasks_};
  // Each built-in area is set up as it is registered, in the fixed area order.
  const AppConfig& app = context_.config.app;
  BuiltinAreaInputs inputs{context_.package, context_.config.identifier, system_base_directories(),
                           ReadablePaths(app.asset_protocol_enabled, app.asset_protocol_scope)};
  // The first area that fails ends setup with its error: the channel area is then not added and
  // registry_.setup is not reached.
  for (auto& area : make_builtin_areas(std::move(inputs), {windows, actions, events_}, {resources_, images, menus}))
    if (auto added = registry_.add_and_setup(std::move(area), services); !added) return added;
  registry_.add(std::make_unique<ChannelArea>());
  return registry_.setup(services);
}

std::vector<std::string> AppCore::plugin_scripts() const {
  return registry_.page_scripts();
}

std::vector<std::string> AppCore::plugin_api_scripts() const {
  return registry_.api_scripts();
}

}  // namespace sash
