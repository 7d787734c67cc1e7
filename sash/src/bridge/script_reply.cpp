/*
 * Joins a posted record with bytes that arrived beside it, and turns replies into strings led by a
 * one-letter tag. read_reply_call leaves parsing to read_posted_message, and the answer functions
 * share tagged.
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

Result<CallRecord> read_reply_call(std::string_view record, std::optional<Bytes> bytes, const Url& page) {
  auto message = read_posted_message(record, page);
  if (!message) return fail(message.error());
  CallRecord call = std::move(message->call);
  if (bytes) {
    const Json* payload = std::get_if<Json>(&call.payload);
    // Bytes may only fill a null payload, so a call never carries two competing ones.
    if (!payload || !payload->is_null()) return fail("JSON error: a call with bytes has a payload of its own");
    call.payload = std::move(*bytes);
  }
  return call;
}

std::string reply_answer(const Reply& reply) {
  // Byte bodies take one path whether they succeeded or failed; only the tag differs.
  if (const auto* bytes = std::get_if<Bytes>(&reply.body)) {
    // An error body is JSON text whatever holds it.
    return tagged(reply.ok() ? 'b' : 'e', as_text(*bytes));
  }
  return tagged(reply.ok() ? 'j' : 'e', std::get<std::string>(reply.body));
}

std::string console_answer(std::string_view message) { return tagged('c', message); }

}  // namespace sash::bridge
