// Whether a download a page started goes ahead: at once when the user
// started it or it is the site's first, else after the user was asked once
// whether the site may download several files (sash/browser/download_gate.hpp).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace sash::gtk {

// Tells `decided` once, at once or when the user answers, whether the
// download may go ahead.
void admit_download(WebKitDownload* download, std::function<void(bool)> decided);

}  // namespace sash::gtk
