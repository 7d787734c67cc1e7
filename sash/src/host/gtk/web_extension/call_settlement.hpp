// How a call of the script-reply transport is settled in its page, whichever
// way it went (a message with reply, the direct channel).
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sash/glib/glib_ptr.hpp"
#include "web_extension/weak_ref.hpp"

namespace sash::gtk::script_replies {

// A call waiting for its answer: its frame, the settleAll function of its
// document's reply_call.js, and its number there. The calls of one document
// share the frame's reference (one made and cleared for each call took the
// frame's own lock twice) and the function.
struct PendingCall {
  std::shared_ptr<WeakRef> frame;
  GObjectPtr<JSCValue> settle_all;
  std::uint64_t number = 0;
};

// The kind of answer (see sash/bridge/script_reply.hpp) for a call lost on
// its way: its value is the text that says why, and the page rejects the
// call with it.
inline constexpr char kLostAnswer = 'l';

// Hands `answer` (the answer text of sash/bridge/script_reply.hpp) to the
// call's function, unless the frame's document has gone since the call: an
// answer for a document that has gone (a reload, a navigation) is dropped, so
// it can never settle a call of the next. Null or empty (the application gave
// none) rejects the call as lost.
void settle(const PendingCall& call, GBytes* answer);
// Rejects the call, lost on its way, with `why`; dropped as above.
void lose(const PendingCall& call, const std::string& why);

// A call and the answer it got.
struct AnsweredCall {
  std::unique_ptr<PendingCall> call;
  GBytesPtr answer;
};

// Settles each call as settle() does, in their order. Answers of one
// document that are short texts go to it together, in one entry into its
// script: entering it again for each (the engine's lock taken and let go,
// its pending work run on the way out, the values made for each answer and
// its result) cost more than settling the call itself.
void settle_all(std::vector<AnsweredCall>& answered);

}  // namespace sash::gtk::script_replies
