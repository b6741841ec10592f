/*
 * Writes a buffer through raw POSIX calls so that each step's errno can be reported; empty input
 * still creates or truncates the file.
 */
#include "engine/platform/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason) {
    auto fail = [&](const char* step) {
        if (reason)
            *reason = std::string("cannot ") + step + " " + path + ": " + std::strerror(errno);
        return false;
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create");
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // close may overwrite errno, and fail() reads it for the message.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("write");
        }
        // write may accept only part: if 4 of 10 bytes go out, the next pass offers the remaining
        // 6.
        data += written;
        left -= static_cast<size_t>(written);
    }
    // Some file systems report a failed write-back only here.
    if (::close(fd) != 0) return fail("close");
    return true;
}

}  // namespace engine
