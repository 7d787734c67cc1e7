// The view a window's transports answer, and who its calls come from. The
// window holds it and hands it to each transport; an answer, which may come
// after the window went or after its page closed the view, holds it weakly
// and finds no view then.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <utility>

#include "sash/call.hpp"
#include "sash/host/web_view_services.hpp"

namespace sash::gtk {

struct ServedView : std::enable_shared_from_this<ServedView> {
  ServedView(WebKitWebView* view, CallSource source, WebViewServices& services)
      : view(view), source(std::move(source)), services(services) {}

  WebKitWebView* view;  // null once the page closed it
  CallSource source;  // its window label names the window on standard error
  WebViewServices& services;
};

}  // namespace sash::gtk
