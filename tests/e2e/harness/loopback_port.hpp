// A loopback port for a server a test starts.
#pragma once

namespace e2e {

// A loopback port nothing listens on (taken from the system, then let go).
int unused_port();

// Whether something accepts TCP connections on the loopback port.
bool accepts_connections(int port);

}  // namespace e2e
