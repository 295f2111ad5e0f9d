/*
 * Loads a file into memory chunk by chunk, and gives back nothing at all rather than a part when
 * opening, reading or the size check fails.
 */
#include "core/FileRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quellin {

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // The error test comes first, so a negative count never reaches the cast. A file of
        // exactly `limit` bytes still passes.
        if (count < 0 || bytes.size() + static_cast<std::size_t>(count) > limit) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

} // namespace quellin
