/*
 * Unpacks a JSON envelope into a forwarded message with its page address. Each of the four members
 * must be present with the right type, and the first that isn't is named in the error; other
 * members are ignored.
 */
#include "sash/bridge/forwarded_message.hpp"

#include "sash/bridge/json_parse.hpp"

namespace sash::bridge {

Result<ForwardedMessage> parse_forwarded_message(std::string_view envelope) {
  auto value = parse_json(envelope);
  if (!value) return fail("forwarded message is not JSON: " + value.error());
  Json& record = *value;
  if (!record.is_object()) return fail("forwarded message is not an object");

  const auto message = record.find("message");
  if (message == record.end() || !message->is_string()) return fail("forwarded message has no text `message`");
  const auto url = record.find("url");
  if (url == record.end() || !url->is_string()) return fail("forwarded message has no text `url`");
  const auto top = record.find("top");
  if (top == record.end() || !top->is_boolean()) return fail("forwarded message has no boolean `top`");
  const auto view = record.find("view");
  // Only a non-negative integer passes: 3 is accepted, while -1 and 3.5 are refused.
  if (view == record.end() || !view->is_number_unsigned())
    return fail("forwarded message has no view number `view`");

  auto page = Url::parse(url->get_ref<const std::string&>());
  if (!page) return fail("forwarded message has an invalid `url`: " + page.error());

  ForwardedMessage out;
  // The text is moved out of the parsed value, which saves copying a long message; `record` must
  // not be used for it afterwards.
  out.message = std::move(message->get_ref<std::string&>());
  out.page = std::move(*page);
  out.top = top->get<bool>();
  out.view = view->get<std::uint64_t>();
  return out;
}

}  // namespace sash::bridge
