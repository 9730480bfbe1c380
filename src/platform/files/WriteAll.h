#pragma once
// Writes a whole buffer to a file descriptor, through interrupted and short writes.
#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace vimo {

// False when a write fails; errno says why (EIO when the descriptor takes nothing more).
inline bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace vimo
