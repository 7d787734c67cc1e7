// How a call of the script-reply transport is settled in its page, whichever
// way it went (a message with reply, the direct channel).
#pragma once

#include <webkit2/webkit-web-extension.h>

#include "sash/util/glib_ptr.hpp"
#include "weak_ref.hpp"

namespace sash::gtk::reply_calls {

// A call waiting for its answer: its frame, and the page's function that settles it.
struct PendingCall {
  WeakRef frame;
  GObjectPtr<JSCValue> settle;
};

// Hands `answer` (the answer text of sash/bridge/script_reply.hpp; null or
// empty: the application gave none) to the call's function, unless the
// frame's document has gone since the call: an answer for a document that has
// gone (a reload, a navigation) is dropped, so it can never settle a call of
// the next.
void settle(const PendingCall& call, GBytes* answer);

}  // namespace sash::gtk::reply_calls
