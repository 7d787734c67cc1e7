#include "window/autoplay.hpp"

#include "sash/browser/browser_args.hpp"

namespace sash::gtk {

Autoplay autoplay_for(const WindowConfig& entry) {
  const bool allowed = plays_media_without_gesture(entry);
  // Lifting the gesture rule alone is not enough: the engine's own policy
  // (allow without sound) still holds every element that has sound paused,
  // its stream opened on the sound server and corked. Without the switch,
  // media with sound waits for a gesture and muted media may still start, as
  // in a browser.
  return {!allowed, adopt(webkit_website_policies_new_with_policies(
                        "autoplay", allowed ? WEBKIT_AUTOPLAY_ALLOW : WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND, nullptr))};
}

}  // namespace sash::gtk
