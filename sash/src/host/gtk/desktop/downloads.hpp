// Downloads: every one the engine starts (a link, a page's script, a
// response the view cannot show) is saved under a free name in the download
// folder, and the user is told where it went or why it failed. A page that
// saves several files by itself is asked about first (download_admission.hpp).
#pragma once

#include <webkit2/webkit2.h>

namespace sash::gtk {

void save_downloads(WebKitWebContext* context);

// A response the view cannot show is saved rather than dropped. Returns
// whether it decided (TRUE for a signal handler).
gboolean download_what_cannot_be_shown(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

}  // namespace sash::gtk
