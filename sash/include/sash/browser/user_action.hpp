// Whether a person led to what a page does. The engine says whether a
// navigation carries a user gesture, but it lends a click in any frame to the
// whole page, and to what the page's timers do for a second after it; the
// host also records when the user last acted in the top document itself.
#pragma once

namespace sash {

// How long before a decision a user action in the top document still counts
// as its cause: the engine's own second for timers after a click, and room
// for the decision to reach the program.
inline constexpr double kUserActionReachMs = 2000;

// `last_action_ms` and `decided_ms` are milliseconds since the epoch by the
// same clock; a document where the user never acted has 0.
bool led_by_user_action(double last_action_ms, double decided_ms);

}  // namespace sash
