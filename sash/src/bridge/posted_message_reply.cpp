#include "sash/bridge/posted_message_reply.hpp"

#include "sash/bridge/names.hpp"

namespace sash::bridge {
namespace {

constexpr std::string_view kParseOpen = "JSON.parse('";
constexpr std::string_view kParseClose = "')";

// What a character becomes inside a single-quoted JavaScript literal; empty
// when it stays as it is. JSON text has no raw line breaks except U+2028 and
// U+2029, which older engines end a literal at.
std::string_view escape_for(std::string_view text, std::size_t i, std::size_t& width) {
  width = 1;
  switch (text[i]) {
    case '\\': return "\\\\";
    case '\'': return "\\'";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\xE2':
      if (i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
        width = 3;
        return text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      }
      return {};
    default: return {};
  }
}

std::size_t escaped_size(std::string_view text) {
  std::size_t size = 0, width = 0;
  for (std::size_t i = 0; i < text.size(); i += width) {
    const std::string_view escape = escape_for(text, i, width);
    size += escape.empty() ? width : escape.size();
  }
  return size;
}

// A byte result by script is a JSON array of its numbers.
std::string bytes_json(const Bytes& bytes) {
  std::string json;
  json.reserve(bytes.size() * 4 + 2);
  json += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) json += ',';
    json += std::to_string(bytes[i]);
  }
  json += ']';
  return json;
}

// Writes the expression straight into the script: results can be tens of MB.
void append_json_value(std::string& out, std::string_view json, std::size_t threshold, std::size_t max_form) {
  const bool container = !json.empty() && (json.front() == '{' || json.front() == '[');
  if (!container || json.size() <= threshold) {
    out += json;
    return;
  }
  const std::size_t form_size = kParseOpen.size() + escaped_size(json) + kParseClose.size();
  if (form_size >= max_form) {
    out += json;
    return;
  }
  out.reserve(out.size() + form_size);
  out += kParseOpen;
  std::size_t width = 0, run = 0;
  for (std::size_t i = 0; i < json.size(); i += width) {
    const std::string_view escape = escape_for(json, i, width);
    if (escape.empty()) continue;
    out.append(json.substr(run, i - run));
    out += escape;
    run = i + width;
  }
  out.append(json.substr(run));
  out += kParseClose;
}

}  // namespace

std::string json_value_expression(std::string_view json, std::size_t threshold, std::size_t max_form) {
  std::string out;
  append_json_value(out, json, threshold, max_form);
  return out;
}

PageReply page_reply(Reply reply, std::uint32_t callback, std::uint32_t error) {
  PageReply out{reply.ok() ? callback : error, {}};
  if (auto* text = std::get_if<std::string>(&reply.body))
    out.json = std::move(*text);
  else
    out.json = bytes_json(std::get<Bytes>(reply.body));
  return out;
}

std::string reply_script(const PageReply& reply) {
  const std::string id = std::to_string(reply.id);
  // A document without the bridge still gets the warning.
  const std::string function(kReplyFunction);
  std::string script = "typeof " + function + " === \"function\" ? " + function + "(" + id + ", ";
  append_json_value(script, reply.json, kJsonParseThreshold, kMaxJsonParseForm);
  script += ") : console.warn(\"" + std::string(kLostReplyHead) + id + std::string(kLostReplyTail) + "\");";
  return script;
}

}  // namespace sash::bridge
