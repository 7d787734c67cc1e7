// Driving the program with WebDriver (WebKitWebDriver), in builds made for
// testing only: the host has this part when Sash is built with the CMake
// option SASH_AUTOMATION. The shipped program compiles none of it.
#pragma once

#ifdef SASH_AUTOMATION

#include <webkit2/webkit2.h>

#include "sash/config/config.hpp"

namespace sash::gtk {

class WindowList;

// Whether a WebDriver server started this run: it passes "--automation".
bool started_by_webdriver();

// Lets WebDriver sessions drive `context`. A session is told the program's
// name and version, and its browsing context is an application window's view.
void accept_automation(WebKitWebContext* context, WindowList& windows, const Config& config);

}  // namespace sash::gtk

#endif  // SASH_AUTOMATION
