/*
 * Tells regular files from everything else by their stat mode. The two path checks describe only
 * the moment of the call, while OpenRegular examines the descriptor it already holds, so its
 * answer is about the very file it returns.
 */
#include "engine/platform/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {
namespace {

const char* KindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsRegularOrAbsent(const std::string& path, std::string* error) {
    struct stat st {};
    // Only ENOENT counts as absent; a failure such as EACCES gives false.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode)) return true;
    if (error) *error = path + " is " + KindName(st.st_mode) + ", not a regular file";
    return false;
}

int OpenRegular(const std::string& path, int flags, int mode) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    // Non-blocking mode was needed only for the open; a caller who asked for it in flags keeps it.
    if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace engine
