/*
 * Checks how the registry routes commands to plugins, orders them, sets them up and asks them
 * about navigation. Each test fills a registry with probes that write to one shared log, then
 * compares the whole log with the expected calls. That shows the order of the calls as well as the
 * plugins that were not called at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "replies.hpp"
#include "sash/dispatch/plugin_registry.hpp"

namespace {

// A plugin that records what happens to it.
class Probe : public sash::Plugin {
 public:
  // The log is held by reference and must outlive the probe. The tests declare it before the
  // registry, so the registry and its probes are destroyed first.
  Probe(std::string name, std::vector<std::string>& log, std::string script = {}, bool setup_fails = false)
      : name_(std::move(name)), log_(log), script_(std::move(script)), setup_fails_(setup_fails) {}
  std::string_view name() const override { return name_; }
  std::string_view page_script() const override { return script_; }
  sash::Result<void> setup(const sash::PluginServices&) override {
    log_.push_back("setup " + name_);
    // The attempt is logged before the failure is returned, so a failing set-up still appears in
    // the log.
    if (setup_fails_) return sash::fail("no display");
    return {};
  }
  bool handle(sash::Invocation& invocation, const sash::Resolver& resolver) override {
    log_.push_back(name_ + " " + invocation.call.command);
    // An unknown command is turned down with the resolver untouched, which leaves the answer to
    // the caller.
    if (invocation.call.command != "known") return false;
    resolver.resolve(sash::Json(name_));
    return true;
  }
  bool allow_navigation(const sash::Url&) override {
    log_.push_back("asked " + name_);
    return name_ != "strict";
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::string script_;
  bool setup_fails_;
};

TEST(PluginRegistry, RoutesByNameAndReportsUnknownOnes) {
  std::vector<std::string> log;
  sash::PluginRegistry registry;
  registry.add(std::make_unique<Probe>("a", log));
  Replies replies;
  sash::Invocation invocation;
  invocation.call.command = "known";
  const sash::Resolver resolver(replies.responder());
  EXPECT_EQ(registry.handle("a", invocation, resolver), sash::PluginRegistry::Outcome::handled);
  EXPECT_EQ(registry.handle("b", invocation, resolver), sash::PluginRegistry::Outcome::unknown_plugin);
  // Names are matched with their case, so A is not a. Neither miss reaches the probe, which is why
  // the log at the end has just two entries.
  EXPECT_EQ(registry.handle("A", invocation, resolver), sash::PluginRegistry::Outcome::unknown_plugin);
  invocation.call.command = "other";
  EXPECT_EQ(registry.handle("a", invocation, resolver), sash::PluginRegistry::Outcome::unknown_command);
  EXPECT_EQ(log, (std::vector<std::string>{"a known", "a other"}));
}

TEST(PluginRegistry, SameNameTakesTheEarlierPlace) {
  std::vector<std::string> log;
  sash::PluginRegistry registry;
  registry.add(std::make_unique<Probe>("a", log, "old a"));
  registry.add(std::make_unique<Probe>("b", log, "b"));
  // The later a replaces the earlier one but keeps its slot, so the scripts come out as new a, b
  // and not as b, new a.
  registry.add(std::make_unique<Probe>("a", log, "new a"));
  EXPECT_EQ(registry.names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(registry.page_scripts(), (std::vector<std::string>{"new a", "b"}));
}

TEST(PluginRegistry, EachSetUpRunsOnceInListOrder) {
  std::vector<std::string> log;
  sash::PluginRegistry registry;
  registry.add(std::make_unique<Probe>("opener", log));
  // A plugin added this way is set up at once, so path and window come before opener, which was
  // added first but waits for the general set-up. Both general calls skip what is already set up,
  // so each name is logged once.
  ASSERT_TRUE(registry.add_and_setup(std::make_unique<Probe>("path", log), {}).ok());
  ASSERT_TRUE(registry.add_and_setup(std::make_unique<Probe>("window", log), {}).ok());
  ASSERT_TRUE(registry.setup({}).ok());
  ASSERT_TRUE(registry.setup({}).ok());
  EXPECT_EQ(log, (std::vector<std::string>{"setup path", "setup window", "setup opener"}));
}

TEST(PluginRegistry, AFailedSetUpNamesThePluginAndStops) {
  std::vector<std::string> log;
  sash::PluginRegistry registry;
  registry.add(std::make_unique<Probe>("first", log));
  registry.add(std::make_unique<Probe>("broken", log, "", true));
  registry.add(std::make_unique<Probe>("last", log));
  // The plugin's own error text is kept behind the name of the plugin that failed. The probe named
  // last is not set up, as the log shows.
  const auto done = registry.setup({});
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "failed to set up plugin broken: no display");
  EXPECT_EQ(log, (std::vector<std::string>{"setup first", "setup broken"}));
}

TEST(PluginRegistry, NavigationNeedsEveryPluginAndAsksThemAll) {
  std::vector<std::string> log;
  sash::PluginRegistry registry;
  registry.add(std::make_unique<Probe>("strict", log));
  registry.add(std::make_unique<Probe>("easy", log));
  // The first refusal settles the answer, yet the second plugin is still asked, so a plugin can
  // count on seeing the navigation.
  EXPECT_FALSE(registry.allow_navigation(sash::Url()));
  EXPECT_EQ(log, (std::vector<std::string>{"asked strict", "asked easy"}));
}

}  // namespace
