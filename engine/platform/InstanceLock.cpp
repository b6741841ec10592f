/*
 * Keeps one flock per process, with its descriptor and folder in a shared static. Claim opens the
 * lock file through OpenRegular and records the descriptor only once the lock is taken; Release
 * closes it and clears the record.
 */
#include "engine/platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/FileKind.h"

namespace engine {
namespace {

struct Held {
    int fd = -1;
    std::string dir;
};

Held& State() {
    static Held held;
    return held;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

InstanceLock::Result InstanceLock::Claim(const std::string& dir, std::string* error) {
    Held& held = State();
    if (held.fd >= 0 && held.dir == dir) return Result::Held;
    // A flock belongs to the open file, so reopening a file locked here would conflict with this
    // process's own lock: "/a" then "/a/" is such a case, as folders are compared as text. If the
    // new claim fails, no lock is held.
    Release();
    const std::string path = Join(dir, kFileName);
    const int fd = OpenRegular(path, O_RDWR | O_CREAT);
    if (fd < 0) {
        if (error) {
            *error = errno == EINVAL ? path + " is not a regular file"
                                     : "cannot open " + path + ": " + std::strerror(errno);
        }
        return Result::Failed;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved because close may overwrite errno, which tells a lock held elsewhere from a real
        // failure.
        const int saved = errno;
        ::close(fd);
        if (saved == EWOULDBLOCK) return Result::InUse;
        if (error) *error = "cannot lock " + path + ": " + std::strerror(saved);
        return Result::Failed;
    }
    held.fd = fd;
    held.dir = dir;
    return Result::Held;
}

void InstanceLock::Release() {
    Held& held = State();
    if (held.fd >= 0) ::close(held.fd);
    held.fd = -1;
    held.dir.clear();
}

const std::string& InstanceLock::HeldDir() {
    return State().dir;
}

}  // namespace engine
