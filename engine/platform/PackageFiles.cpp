/*
 * Serves package files by name from the installed source, or from the package folder when none is
 * installed. Folder and memory sources both open an SDL stream and hand it to ReadAll, which
 * drains and closes it. The folder source first checks the name and that it is a regular file.
 */
#include "engine/platform/PackageFiles.h"

#include <SDL.h>

#include "engine/platform/FileKind.h"
#include "engine/platform/Paths.h"

namespace engine {
namespace {

std::shared_ptr<PackageSource>& Installed() {
    static std::shared_ptr<PackageSource> source;
    return source;
}

// A package name never leaves the package: no absolute names, no "..".
bool IsPackageName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        // Clamping npos to the size makes the last part count too. Whole parts are compared, so
        // "a/b.." passes: "a", then "b..", then start is 6, past the size 5.
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Takes over the stream and closes it on success and failure alike. A null stream gives nullopt,
// so callers pass a failed open straight in.
std::optional<std::string> PackageFiles::ReadAll(SDL_RWops* rw) {
    if (!rw) return std::nullopt;
    std::string out;
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(static_cast<size_t>(size));
    char buf[1 << 16];
    for (;;) {
        const size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
        if (n == 0) break;
        out.append(buf, n);
    }
    // A short read is an error only when the stream knew its size.
    const bool whole = size < 0 || static_cast<Sint64>(out.size()) == size;
    SDL_RWclose(rw);
    // With a known size of 10, 7 bytes read give nullopt; with a negative size, whatever arrived
    // is accepted.
    if (!whole) return std::nullopt;
    return out;
}

std::optional<std::string> FolderPackageSource::LocalPath(const std::string& name) {
    if (!IsPackageName(name)) return std::nullopt;
    std::string path = dir_.empty() || dir_.back() == '/' ? dir_ + name : dir_ + "/" + name;
    if (!IsRegularFile(path)) return std::nullopt;
    return path;
}

std::optional<std::string> FolderPackageSource::Read(const std::string& name) {
    const auto path = LocalPath(name);
    if (!path) return std::nullopt;
    return PackageFiles::ReadAll(SDL_RWFromFile(path->c_str(), "rb"));
}

std::optional<std::string> MemoryPackageSource::Read(const std::string& name) {
    requested_.insert(name);
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    // The stream reads the map's own bytes without a copy, so the entry must stay unchanged until
    // ReadAll returns.
    return PackageFiles::ReadAll(
        SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size())));
}

std::optional<std::string> PackageFiles::Read(const std::string& name) {
    if (const auto& source = Installed()) return source->Read(name);
    // Built anew on each call, so a later change of the package folder takes effect.
    return FolderPackageSource(Paths::PackageDir()).Read(name);
}

std::optional<std::string> PackageFiles::LocalPath(const std::string& name) {
    if (const auto& source = Installed()) return source->LocalPath(name);
    return FolderPackageSource(Paths::PackageDir()).LocalPath(name);
}

void PackageFiles::SetSource(std::shared_ptr<PackageSource> source) {
    Installed() = std::move(source);
}

}  // namespace engine
