#include "greet.hpp"

#include "sash/args.hpp"
#include "sash/util/json_text.hpp"

namespace vornaset {

namespace {

constexpr std::string_view head = "Hello, ", middle = "! You've been greeted from ";

}  // namespace

std::string greeting(std::string_view name) {
  std::string text;
  // One allocation: growing as it goes would copy a long name twice.
  text.reserve(head.size() + name.size() + middle.size() + native_language.size() + 1);
  text += head;
  text += name;
  text += middle;
  text += native_language;
  text += '!';
  return text;
}

void greet(sash::Invocation& invocation, const sash::Resolver& resolver) {
  // The argument errors name the expected type in one fixed wording, which
  // pages match on: "a borrowed string" for text.
  const auto name = sash::Args(invocation.call, "greet").text_view("name", "a borrowed string");
  if (!name) return resolver.reject(name.error());
  // The greeting is written once, as the JSON text of the reply, straight
  // from the name where the call holds it: a long name is copied only there.
  resolver.resolve_json_text(sash::json_string_literal({head, *name, middle, native_language, "!"}));
}

bool command_table(sash::Invocation& invocation, const sash::Resolver& resolver) {
  if (invocation.call.command != "greet") return false;
  greet(invocation, resolver);
  return true;
}

}  // namespace vornaset
