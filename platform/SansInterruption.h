#pragma once

#include <cerrno>

namespace orvane::platform {

// Calls a system call again for as long as a signal interrupts it before it
// has done anything (-1 with EINTR), and gives its last result; errno then
// holds what the last call left. Every call that may block on a file (open,
// read, write, fsync, ftruncate) goes through here, so that a signal handled
// elsewhere in the process never passes for a failure of the file.
template <typename Appel>
auto SansInterruption(Appel&& appel) -> decltype(appel())
{
    decltype(appel()) resultat;
    do {
        resultat = appel();
    } while (resultat == -1 && errno == EINTR);
    return resultat;
}

} // namespace orvane::platform
