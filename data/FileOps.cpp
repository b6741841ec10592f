/*
 * Wraps POSIX and std::filesystem calls so that new content and new names can be forced to disk. A
 * durable replacement takes two calls in order: CopyFileDurably, or SyncFile for a file written
 * elsewhere, puts the bytes on disk, then ReplaceAtomically renames the file into place and syncs
 * the folder. Descriptors sit in Fd, so an early return still closes them. The reason for a
 * failure is written only when the caller passed an error pointer.
 */
#include "data/FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform/FileKind.h"

namespace {

// Reads errno, so it must run straight after the failed call, before another call can change it.
std::string Reason(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Closes on scope exit; close errors after a successful fsync are not data loss.
class Fd {
  public:
    // Takes ownership. A negative descriptor is accepted and never closed, so the result of an
    // open can be passed in first and tested through get().
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// write may take fewer bytes than offered, so the loop goes on from where it stopped: of 65536
// bytes with 40000 taken, the next call offers 25536. On false, errno still holds the cause for
// Reason.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Syncing a file does not cover its entry in the folder, so a rename needs the folder itself
// synced.
bool SyncFolder(const std::string& dir, std::string* error) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        if (error) *error = Reason("cannot sync folder", dir);
        return false;
    }
    return true;
}

}  // namespace

std::string FileOps::FolderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// The target is truncated before the first read, so a failure can leave it partly written. To keep
// an old file until the new one is complete, copy to another name and then call ReplaceAtomically.
bool FileOps::CopyFileDurably(const std::string& from, const std::string& to, std::string* error) {
    Fd in(engine::OpenRegular(from, O_RDONLY));
    if (in.get() < 0) {
        if (error) *error = Reason("cannot read", from);
        return false;
    }
    Fd out(engine::OpenRegular(to, O_WRONLY | O_CREAT | O_TRUNC));
    if (out.get() < 0) {
        if (error) *error = Reason("cannot write", to);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = Reason("cannot read", from);
            return false;
        }
        if (!WriteAll(out.get(), buffer.data(), static_cast<size_t>(got))) {
            if (error) *error = Reason("cannot write", to);
            return false;
        }
    }
    // write only hands the bytes to the system; fsync waits for the disk and reports errors that
    // surface late.
    if (::fsync(out.get()) != 0) {
        if (error) *error = Reason("cannot sync", to);
        return false;
    }
    return true;
}

bool FileOps::SyncFile(const std::string& path, std::string* error) {
    Fd fd(engine::OpenRegular(path, O_RDONLY));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        if (error) *error = Reason("cannot sync", path);
        return false;
    }
    return true;
}

bool FileOps::ReplaceAtomically(const std::string& from, const std::string& to,
                                std::string* error) {
    // rename works only within one file system, so both paths must lie on the same one.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        if (error) *error = Reason(("cannot rename " + from + " to").c_str(), to);
        return false;
    }
    // False from here means the rename has already happened and only the folder sync failed, so
    // `from` is gone.
    return SyncFolder(FolderOf(to), error);
}

bool FileOps::RemoveIfExists(const std::string& path, std::string* error) {
    std::error_code ec;
    // A missing file makes remove return false without setting ec, so only ec is tested.
    std::filesystem::remove(path, ec);
    if (ec) {
        if (error) *error = "cannot remove " + path + ": " + ec.message();
        return false;
    }
    return true;
}

bool FileOps::EnsureWritableFolder(const std::string& dir, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The return value is false for a folder that already exists, so ec and is_directory decide
    // instead.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) {
            *error = "cannot create the folder " + dir + ": " +
                     (ec ? ec.message() : std::string("not a folder"));
        }
        return false;
    }
    // Permission bits alone do not tell (read-only mounts, running as root), so try it.
    // A name of this process's own, made new: two games starting at once never share it, and a
    // FIFO left in the folder is never opened.
    const std::string probe =
        (fs::path(dir) / (".zandor-write-probe-" + std::to_string(::getpid()))).string();
    ::unlink(probe.c_str());
    {
        // O_EXCL refuses an existing name. The inner scope closes the descriptor before the probe
        // is unlinked.
        Fd fd(engine::OpenRegular(probe, O_WRONLY | O_CREAT | O_EXCL));
        if (fd.get() < 0) {
            if (error) *error = Reason("cannot write in the folder", dir);
            return false;
        }
    }
    ::unlink(probe.c_str());
    return true;
}
