/*
 * Reads a posted record into a call and packs its reply into one string whose first character
 * tells the kind: `j` for JSON text, `b` for bytes, `e` for an error, `c` for a refusal.
 */
#include "sash/bridge/script_reply.hpp"

#include "sash/bridge/posted_message.hpp"

namespace sash::bridge {

namespace {

std::string tagged(char kind, std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  out += kind;
  out += text;
  return out;
}

}  // namespace

Result<CallRecord> read_reply_call(std::string_view record, bool with_bytes, const Url& page, RefusedCall* refused) {
  auto message = read_posted_message(record, page, refused);
  if (!message) return fail(message.error());
  CallRecord call = std::move(message->call);
  if (with_bytes) {
    const Json* payload = std::get_if<Json>(&call.payload);
    // Only a JSON null leaves room for the bytes, which start out empty here; a payload of another
    // kind or with a value ends the call.
    if (!payload || !payload->is_null()) {
      std::string error = "JSON error: a call with bytes has a payload of its own";
      // Takes a copy of the text, since the return moves the original away.
      if (refused) *refused = RefusedCall{call.error, error};
      return fail(std::move(error));
    }
    call.payload = Bytes();
  }
  return call;
}

std::string reply_answer(const Reply& reply) {
  if (const auto* bytes = std::get_if<Bytes>(&reply.body)) {
    // An error body is JSON text whatever holds it.
    return tagged(reply.ok() ? 'b' : 'e', as_text(*bytes));
  }
  return tagged(reply.ok() ? 'j' : 'e', std::get<std::string>(reply.body));
}

std::string refused_answer(std::string_view console, std::string_view reason) {
  return tagged('c', to_json_text(Json::array({console, reason})));
}

}  // namespace sash::bridge
