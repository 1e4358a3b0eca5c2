// A wait on a socket with a time limit, for a client library that would otherwise block without
// one (libpq before version 17 gives no such wait of its own).
#pragma once

namespace SocketWait {

// Returns once `socket` has something to read, or after `ms` milliseconds, or early when the
// wait is interrupted; the caller looks at the socket again either way.
void untilReadable(int socket, int ms);

} // namespace SocketWait
