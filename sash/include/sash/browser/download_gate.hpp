// Which downloads of a view's pages go ahead without asking. A download the
// user started goes ahead, and so does a site's first; any other is a page
// saving files by itself, one after another, which the user is asked about
// ("Allow <origin> to download several files?"), with the answer remembered
// for the site like the other permission answers.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

namespace sash {

class DownloadGate {
 public:
  using Clock = std::chrono::steady_clock;
  // How long after a click or a key in the view a download counts as the
  // user's: long enough for a server to answer, short enough that a page
  // cannot bank an old click.
  static constexpr Clock::duration kUserActionLasts = std::chrono::seconds(5);

  enum class Decision { go_ahead, refuse, ask };

  // A click or a key in the view. Each one starts at most one download.
  void user_acted(Clock::time_point at) { user_action_ = at; }

  // A download that a page of `origin` starts at `at`; `remembered` is the
  // user's remembered answer for the site, if any.
  Decision decide(const std::string& origin, Clock::time_point at, std::optional<bool> remembered);

 private:
  std::optional<Clock::time_point> user_action_;  // not yet used by a download
  std::set<std::string> downloaded_;              // the origins that had their first
};

}  // namespace sash
