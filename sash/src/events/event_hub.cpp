/*
 * Ties page listeners to events: registry_ holds the record of who listens, and actions_ runs the
 * scripts that mirror this record in the pages and deliver events. An emitted event goes to the
 * registry, which groups the matching listener ids by webview, and leaves as one script per
 * webview. Without actions_ the records are still kept, but no script runs.
 */
#include "sash/events/event_hub.hpp"

#include "sash/events/event_scripts.hpp"

namespace sash::events {

void EventHub::listen(const CallSource& view, const std::string& event, const EventTarget& target,
                      std::uint32_t handler, std::function<void(std::uint32_t id)> done) {
  const std::uint32_t id = registry_.add(view, event, target);
  if (!actions_) return done(id);
  // The page learns the id only once its record exists, so an event that
  // follows can always find its listener.
  actions_->evaluate(view.webview_label, listen_script(event, id, target, handler),
                     [done = std::move(done), id] { done(id); });
}

void EventHub::unlisten(const CallSource& view, const std::string& event, std::uint32_t id) {
  // The record goes first, so events emitted from here on leave this id out even before the page
  // has run its script.
  registry_.remove(view.webview_label, event, id);
  if (actions_) actions_->evaluate(view.webview_label, unlisten_script(event, id));
}

void EventHub::emit(const std::string& event, const Json& payload, const std::vector<EventTarget>& sent) {
  // A page without a matching listener gets no script at all: drag-over
  // comes with every pointer move.
  const auto deliveries = registry_.deliveries(event, sent);
  if (!actions_) return;
  for (const auto& delivery : deliveries)
    actions_->evaluate(delivery.webview, delivery_script(event, payload, delivery.ids));
}

void EventHub::emit_to_view(const CallSource& view, const std::string& event, const Json& payload) {
  const std::vector<EventTarget> sent = {EventTarget::window(view.window_label),
                                         EventTarget::webview_window(view.window_label),
                                         EventTarget::webview(view.webview_label)};
  if (!actions_) return;
  // The window targets can also match listeners in other webviews, so deliveries are narrowed to
  // this one view.
  for (const auto& delivery : registry_.deliveries(event, sent))
    if (delivery.webview == view.webview_label)
      actions_->evaluate(delivery.webview, delivery_script(event, payload, delivery.ids));
}

bool EventHub::report(const CallSource& source, const WindowEvent& event) {
  const auto targets = window_event_targets(source, event);
  emit(event.name, event.payload, targets);
  // Tells whether a view inside the source window itself listens, while emit also reaches matching
  // listeners in other windows.
  return registry_.window_listens(source.window_label, event.name, targets);
}

void EventHub::forget_view(const CallSource& view) { registry_.forget_view(view.webview_label); }

}  // namespace sash::events
