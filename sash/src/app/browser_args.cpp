/*
 * Builds the switch string for a window's browser engine, and tells from such a string whether
 * autoplay is allowed.
 */
#include "sash/app/browser_args.hpp"

namespace sash {

std::string browser_args(const WindowConfig& entry, bool autoplay) {
  // The entry's own arguments replace everything below: neither the default features nor the
  // autoplay and proxy switches are added to them.
  if (entry.additional_browser_args) return *entry.additional_browser_args;
  std::string args =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
      "--enable-features=RemoveRedirectionBitmap";
  if (autoplay) args += " --autoplay-policy=no-user-gesture-required";
  if (entry.proxy_url) {
    const Url& proxy = *entry.proxy_url;
    const bool socks = proxy.scheme().starts_with("socks");
    args += socks ? " --proxy-server=socks5://" : " --proxy-server=http://";
    args += proxy.host();
    // The switch always names a port; a default one is left out of the URL itself.
    const std::uint16_t port = proxy.port().value_or(proxy.scheme() == "https" ? 443 : socks ? 1080 : 80);
    // The scheme decides a missing port: https gives ":443", a socks scheme ":1080" and plain http
    // ":80".
    args += ":" + std::to_string(port);
  }
  return args;
}

bool allows_autoplay_without_gesture(const std::string& args) {
  return args.find("--autoplay-policy=no-user-gesture-required") != std::string::npos;
}

}  // namespace sash
