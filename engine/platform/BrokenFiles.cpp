#include "engine/platform/BrokenFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/FileKind.h"

namespace engine {
namespace {

constexpr int kMostCopies = 1000;

std::string Numbered(const std::string& path, int n) {
    std::string name = path;
    name.append(".broken");
    if (n > 1) name.append(1, '.').append(std::to_string(n));
    return name;
}

// rename(2) that fails with EEXIST rather than replace what is there.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifndef __EMSCRIPTEN__  // the browser's C library has no renameat2
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the flag: look first (a race here needs two games on one folder,
    // which the folder's lock already refuses).
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
    for (int n = 1; n <= kMostCopies; ++n) {
        const std::string to = Numbered(path, n);
        if (RenameNoReplace(path, to)) {
            // A journal left by a crash belongs to the file moved; beside a new store it would
            // be played back into it.
            const std::string journal = path + "-journal";
            if (IsRegularFile(journal)) RenameNoReplace(journal, to + "-journal");
            if (aside) *aside = to;
            return true;
        }
        if (errno != EEXIST) break;
    }
    if (error) *error = "cannot move " + path + " aside: " + std::strerror(errno);
    return false;
}

std::vector<std::string> BrokenCopies(const std::string& path) {
    std::vector<std::string> found;
    int misses = 0;
    for (int n = 1; n <= kMostCopies && misses < 8; ++n) {
        const std::string candidate = Numbered(path, n);
        if (IsRegularFile(candidate)) {
            found.insert(found.begin(), candidate);
            misses = 0;
        } else {
            ++misses;
        }
    }
    return found;
}

bool StoreFilesAreRegular(const std::string& path, std::string* error) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (!IsRegularOrAbsent(path + suffix, error)) return false;
    return true;
}

}  // namespace engine
