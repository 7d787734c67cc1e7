// A launcher that writes down what would have been opened, and can be told to
// fail, so the commands are tested without starting any program.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sash/opener/launcher.hpp"

namespace sash::opener::testing {

struct Handoff {
  std::string action;  // "open_url", "open_path", "open_with", "show_item"
  std::vector<std::string> values;
  friend bool operator==(const Handoff&, const Handoff&) = default;
};

class RecordingLauncher final : public Launcher {
 public:
  // Texts the next calls of each kind fail with; nothing means success.
  std::optional<std::string> open_error;
  std::optional<std::string> show_error;

  Result<void> open_url(const std::string& url) override { return record({"open_url", {url}}, open_error); }
  Result<void> open_path(const std::string& path) override { return record({"open_path", {path}}, open_error); }
  Result<void> open_with(const std::string& program, const std::string& argument) override {
    return record({"open_with", {program, argument}}, open_error);
  }
  Result<void> show_item(const std::filesystem::path& item) override {
    return record({"show_item", {item.string()}}, show_error);
  }

  std::vector<Handoff> handoffs() const {
    std::lock_guard lock(mutex_);
    return handoffs_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  Result<void> record(Handoff handoff, const std::optional<std::string>& error) {
    std::lock_guard lock(mutex_);
    handoffs_.push_back(std::move(handoff));
    threads_.push_back(std::this_thread::get_id());
    if (error) return fail(*error);
    return {};
  }

  mutable std::mutex mutex_;
  std::vector<Handoff> handoffs_;
  std::vector<std::thread::id> threads_;
};

}  // namespace sash::opener::testing
