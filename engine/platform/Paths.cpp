#include "engine/platform/Paths.h"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/FileKind.h"

// The installed package folder relative to the installed program's folder.
#ifndef ZANDOR_INSTALLED_PACKAGE_REL
#define ZANDOR_INSTALLED_PACKAGE_REL "../share/games/zandor"
#endif

namespace engine {
namespace {

struct PathState {
    std::string packageDir;
    std::string writableDir;
};

PathState& State() {
    static PathState state;
    return state;
}

std::string Join(const std::string& dir, const std::string& name) {
    // An empty dir yields the bare name, which is relative to the current directory.
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

std::string Paths::DefaultWritableDir(const char* xdgDataHome, const char* home,
                                      const char* accountHome) {
    // Relative XDG values are invalid by the XDG rules and are ignored; so is a relative home,
    // which would put the player's progress wherever the game happened to be started.
    if (xdgDataHome && xdgDataHome[0] == '/') return Join(xdgDataHome, "zandor");
    if (home && home[0] == '/') return Join(home, ".local/share/zandor");
    if (accountHome && accountHome[0] == '/') return Join(accountHome, ".local/share/zandor");
    return {};
}

std::string Paths::AccountHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

std::string Paths::DefaultPackageDir(const std::string& programDir) {
    std::error_code ec;
    const std::string beside = Join(programDir, "package");
    if (std::filesystem::is_directory(beside, ec)) return beside;
    // Resolved as text, without checking that the folder exists: with the default suffix,
    // "/usr/games" gives "/usr/share/games/zandor".
    const std::filesystem::path installed =
        std::filesystem::path(programDir) / ZANDOR_INSTALLED_PACKAGE_REL;
    return installed.lexically_normal().string();
}

std::string Paths::ProgramDir() {
    static const std::string dir = [] {
        // SDL hands over a string that must be released with SDL_free. It may be null, in which
        // case "./" is trimmed to ".". The trimming keeps at least one character, so the root
        // stays "/".
        char* base = SDL_GetBasePath();
        std::string d = base ? base : "./";
        SDL_free(base);
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        return d;
    }();
    return dir;
}

std::string Paths::PackageDir() {
    const std::string& dir = State().packageDir;
    if (!dir.empty()) return dir;
    // Computed once, on the first call without an override; a "package" folder created later is
    // not noticed. WritableDir, by contrast, reads the environment on each call.
    static const std::string fallback = DefaultPackageDir(ProgramDir());
    return fallback;
}

std::string Paths::WritableDir() {
    const std::string& dir = State().writableDir;
    if (!dir.empty()) return dir;
    static const std::string account = AccountHome();
    return DefaultWritableDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), account.c_str());
}

void Paths::SetPackageDir(const std::string& dir) {
    State().packageDir = dir;
}
void Paths::SetWritableDir(const std::string& dir) {
    State().writableDir = dir;
}

std::string Paths::PackageFile(const std::string& name) {
    return Join(PackageDir(), name);
}
std::string Paths::WritableFile(const std::string& name) {
    return Join(WritableDir(), name);
}

bool Paths::EnsureWritableDir(std::string* error) {
    namespace fs = std::filesystem;
    const std::string dir = WritableDir();
    if (dir.empty()) {
        if (error)
            *error =
                "no writable folder: neither XDG_DATA_HOME nor HOME names one and the "
                "account has no home folder; give one with --data-dir";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) {
            *error = "cannot create the writable folder " + dir +
                     (ec ? ": " + ec.message() : std::string(": not a folder"));
        }
        return false;
    }
    // Permission bits do not tell the whole story (read-only mounts, root), so try it.
    // A name of this process's own, made new: two copies starting at once never share it, and
    // whatever else lies in the folder (a FIFO) is never opened.
    const std::string probe = Join(dir, ".zandor-write-probe-" + std::to_string(::getpid()));
    ::unlink(probe.c_str());
    const int fd = OpenRegular(probe, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) {
        if (error)
            *error = "cannot write in the writable folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace engine
