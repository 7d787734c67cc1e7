// The WebKitGTK host, for programs that run on Linux.
#pragma once

#include <memory>

#include "sash/app.hpp"
#include "sash/host/host.hpp"

namespace sash::gtk {

std::unique_ptr<Host> make_host(App& app);

}  // namespace sash::gtk
