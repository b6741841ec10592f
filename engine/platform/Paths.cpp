#include "engine/platform/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef ZANDOR_DEFAULT_PACKAGE_DIR
#define ZANDOR_DEFAULT_PACKAGE_DIR "package"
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
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

std::string Paths::DefaultWritableDir(const char* xdgDataHome, const char* home) {
    // Relative XDG values are invalid by the XDG rules and are ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return Join(xdgDataHome, "zandor");
    if (home && home[0] != '\0') return Join(home, ".local/share/zandor");
    return "zandor-data";
}

std::string Paths::PackageDir() {
    const std::string& dir = State().packageDir;
    return dir.empty() ? std::string(ZANDOR_DEFAULT_PACKAGE_DIR) : dir;
}

std::string Paths::WritableDir() {
    const std::string& dir = State().writableDir;
    if (!dir.empty()) return dir;
    return DefaultWritableDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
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
    const std::string probe = Join(dir, ".zandor-write-probe");
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write in the writable folder " + dir;
        return false;
    }
    std::fclose(f);
    fs::remove(probe, ec);
    return true;
}

}  // namespace engine
