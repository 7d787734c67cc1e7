// What a view does with a page's permission request: answers it from what the
// user said before, or asks; and one question per origin at a time. A page
// that asks again (or asks a hundred times) while its question is open does not
// stack more questions over the window: its requests wait for that answer,
// and past kMostWaiting, are refused.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sash/browser/permission_answers.hpp"

namespace sash {

enum class PermissionStep { allow, deny, ask };

// Allowed when the user allowed every kind asked for, denied when they denied
// any, else a question.
PermissionStep permission_step(const PermissionAnswers& answers, const std::string& origin,
                               std::span<const PermissionKind> kinds);

// What navigator.permissions.query tells the page about the feature `name`
// (the query's names, which are the file's): "granted", "denied", or "prompt"
// when the user was never asked, or `name` is none the program asks about.
std::string_view permission_state(const PermissionAnswers& answers, const std::string& origin, std::string_view name);

// The open questions of one view, and the requests that wait for them.
template <class Request>
class PermissionQuestionLine {
 public:
  static constexpr std::size_t kMostWaiting = 16;

  struct Waiting {
    std::vector<PermissionKind> kinds;
    Request request;
  };
  struct Settled {
    std::vector<Request> answered;  // asked for no more than the question did: its answer is theirs
    std::vector<Waiting> undecided;  // asked for more: to be decided afresh, in the order they came
  };

  bool is_open(const std::string& origin) const { return open_.contains(origin); }

  // The caller asks `origin` about `kinds` now.
  void open(const std::string& origin, std::vector<PermissionKind> kinds) {
    open_[origin] = Open{std::move(kinds), {}};
  }

  // Keeps `request` until the origin's open question closes. When that many
  // wait already it is refused: handed back, not kept.
  std::optional<Request> wait(const std::string& origin, std::vector<PermissionKind> kinds, Request request) {
    auto& open = open_.at(origin);
    if (open.waiting.size() >= kMostWaiting) return request;
    open.waiting.push_back({std::move(kinds), std::move(request)});
    return std::nullopt;
  }

  // The origin's question closed (answered or dismissed).
  Settled close(const std::string& origin) {
    Settled settled;
    const auto it = open_.find(origin);
    if (it == open_.end()) return settled;
    Open open = std::move(it->second);
    open_.erase(it);
    for (auto& waiting : open.waiting) {
      const bool covered = std::ranges::all_of(
          waiting.kinds, [&](PermissionKind kind) { return std::ranges::find(open.kinds, kind) != open.kinds.end(); });
      if (covered)
        settled.answered.push_back(std::move(waiting.request));
      else
        settled.undecided.push_back(std::move(waiting));
    }
    return settled;
  }

 private:
  struct Open {
    std::vector<PermissionKind> kinds;
    std::deque<Waiting> waiting;
  };
  std::map<std::string, Open> open_;
};

}  // namespace sash
