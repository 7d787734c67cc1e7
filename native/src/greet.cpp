#include "greet.hpp"

#include "sash/args.hpp"

namespace vornaset {

std::string greeting(std::string_view name) {
  constexpr std::string_view head = "Hello, ", middle = "! You've been greeted from ";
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
  const auto name = sash::Args(invocation.call, "greet").text("name", "a borrowed string");
  if (!name) return resolver.reject(name.error());
  resolver.resolve(greeting(*name));
}

bool command_table(sash::Invocation& invocation, const sash::Resolver& resolver) {
  if (invocation.call.command != "greet") return false;
  greet(invocation, resolver);
  return true;
}

}  // namespace vornaset
