// The event area: pages register and remove listeners, and send events of
// their own to every page or to one target.
#include <limits>

#include "sash/args.hpp"
#include "sash/areas/builtin_areas.hpp"
#include "sash/events/event_name.hpp"

namespace sash {
namespace {

using events::EventTarget;

std::string failure(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// Fails when `event` cannot be read as text or when check_event_name() refuses it; the caller
// passes either error on as its rejection.
Result<std::string> event_name(const Invocation& invocation, std::string_view command) {
  auto name = Args(invocation.call, command).text("event");
  if (!name) return name;
  if (auto checked = events::check_event_name(*name); !checked) return fail(failure(command, "event", checked.error()));
  return name;
}

// Integers and other values fail with different texts: -1 and 4294967296 are integers outside the
// range and give "invalid value", while 1.5 or a string gives "invalid type". The largest id
// accepted is 4294967295.
Result<std::uint32_t> unsigned_id(const Invocation& invocation, std::string_view command, std::string_view key) {
  auto value = Args(invocation.call, command).value(key);
  if (!value) return Error{value.error()};
  // The 64-bit read comes before the cast, so a number too large for 32 bits is refused instead of
  // being cut down to another id.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<std::uint32_t>(value->get<std::uint64_t>());
  if (value->is_number_integer())
    return fail(failure(command, key, "invalid value: " + describe_json_value(*value) + ", expected u32"));
  return fail(failure(command, key, "invalid type: " + describe_json_value(*value) + ", expected u32"));
}

Result<EventTarget> target(const Invocation& invocation, std::string_view command) {
  auto value = Args(invocation.call, command).value("target");
  if (!value) return Error{value.error()};
  auto parsed = events::parse_target(*value);
  if (!parsed) return fail(failure(command, "target", parsed.error()));
  return parsed;
}

// An event's payload may be left out: the listeners then get null.
Json payload(const Invocation& invocation) {
  // A call whose body is not Json, or is Json but no object, has no named fields to look in, so it
  // counts as having no payload.
  const Json* object = std::get_if<Json>(&invocation.call.payload);
  if (!object || !object->is_object()) return nullptr;
  const auto found = object->find("payload");
  return found == object->end() ? Json(nullptr) : *found;
}

}  // namespace

// The handlers keep a reference to `hub`, so it has to outlive the area. They check arguments one
// at a time and reject with the first error, before the hub is touched.
std::unique_ptr<CommandArea> make_event_area(events::EventHub& hub) {
  auto area = std::make_unique<CommandArea>("event");
  area->add("listen", [&hub](Invocation& invocation, const Resolver& resolver) {
    const auto name = event_name(invocation, "listen");
    if (!name) return resolver.reject(name.error());
    const auto to = target(invocation, "listen");
    if (!to) return resolver.reject(to.error());
    const auto handler = unsigned_id(invocation, "listen", "handler");
    if (!handler) return resolver.reject(handler.error());
    // The callback owns a copy of the resolver, so it can still answer with the listener's id if
    // the hub calls it after this handler has returned.
    hub.listen(invocation.source, *name, *to, *handler, [resolver](std::uint32_t id) { resolver.resolve(id); });
  });
  area->add("unlisten", [&hub](Invocation& invocation, const Resolver& resolver) {
    const auto name = event_name(invocation, "unlisten");
    if (!name) return resolver.reject(name.error());
    const auto id = unsigned_id(invocation, "unlisten", "eventId");
    if (!id) return resolver.reject(id.error());
    hub.unlisten(invocation.source, *name, *id);
    resolver.resolve(nullptr);
  });
  area->add("emit", [&hub](Invocation& invocation, const Resolver& resolver) {
    const auto name = event_name(invocation, "emit");
    if (!name) return resolver.reject(name.error());
    // A plain emit names no target argument and goes out with EventTarget::any() as its one
    // target.
    hub.emit(*name, payload(invocation), {EventTarget::any()});
    resolver.resolve(nullptr);
  });
  area->add("emit_to", [&hub](Invocation& invocation, const Resolver& resolver) {
    // The target is checked before the name, so a call with both wrong is rejected for its target.
    const auto to = target(invocation, "emit_to");
    if (!to) return resolver.reject(to.error());
    const auto name = event_name(invocation, "emit_to");
    if (!name) return resolver.reject(name.error());
    hub.emit(*name, payload(invocation), {*to});
    resolver.resolve(nullptr);
  });
  return area;
}

}  // namespace sash
