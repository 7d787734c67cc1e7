// A plugin made of named commands: the shape of every built-in area.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sash/plugin.hpp"

namespace sash {

class CommandArea : public Plugin {
 public:
  using Command = std::function<void(Invocation& invocation, const Resolver& resolver)>;

  explicit CommandArea(std::string name) : name_(std::move(name)) {}

  // A command answers through the resolver exactly once.
  CommandArea& add(std::string command, Command run);
  // The area's script for every top-level page, if it has one.
  CommandArea& set_page_script(std::string script) {
    page_script_ = std::move(script);
    return *this;
  }
  std::string_view page_script() const override { return page_script_; }
  // State the commands share, kept as long as the area.
  CommandArea& keep(std::shared_ptr<void> state) {
    kept_.push_back(std::move(state));
    return *this;
  }

  std::string_view name() const override { return name_; }
  // Commands not added are not recognised, so dispatch answers "not found".
  bool handle(Invocation& invocation, const Resolver& resolver) override;

 private:
  std::string name_;
  std::string page_script_;
  std::map<std::string, Command, std::less<>> commands_;
  std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace sash
