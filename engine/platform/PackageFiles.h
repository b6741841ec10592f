#pragma once
// Every file the game reads from its package (the shipped database, sounds, textures, themes)
// comes through here, over SDL_RWops, so that a phone build can serve them from inside its
// app bundle and tests can serve them from memory. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

struct SDL_RWops;

namespace engine {

class PackageSource {
  public:
    virtual ~PackageSource() = default;
    // The whole of the file `name` ('/'-separated, relative to the package); nullopt when it
    // is missing, not a regular file, or cannot be read to its end.
    virtual std::optional<std::string> Read(const std::string& name) = 0;
    // The path of `name` as a regular file on disk, for readers that need a file (SQLite);
    // nullopt when the source holds no such file (an app bundle, memory).
    virtual std::optional<std::string> LocalPath(const std::string& /*name*/) {
        return std::nullopt;
    }
};

// Files under a folder on disk, read with SDL_RWFromFile. Anything but a regular file (a
// folder, a FIFO, a device) counts as missing, so a read can never block.
class FolderPackageSource : public PackageSource {
  public:
    explicit FolderPackageSource(std::string dir) : dir_(std::move(dir)) {}
    std::optional<std::string> Read(const std::string& name) override;
    std::optional<std::string> LocalPath(const std::string& name) override;

  private:
    std::string dir_;
};

// Files held in memory, read through SDL_RWFromConstMem as an app bundle's would be.
class MemoryPackageSource : public PackageSource {
  public:
    void Add(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
    std::optional<std::string> Read(const std::string& name) override;
    // Every name asked for, found or not.
    const std::set<std::string>& requested() const { return requested_; }

  private:
    std::map<std::string, std::string> files_;
    std::set<std::string> requested_;
};

class PackageFiles {
  public:
    // Through the installed source; without one, from the folder Paths::PackageDir() names.
    static std::optional<std::string> Read(const std::string& name);
    // PackageSource::LocalPath of the installed source (or the package folder).
    static std::optional<std::string> LocalPath(const std::string& name);
    // Replaces the source for the rest of the run; nullptr goes back to the package folder.
    static void SetSource(std::shared_ptr<PackageSource> source);
    // The bytes an SDL_RWops yields up to its end; nullopt on a read error.
    static std::optional<std::string> ReadAll(SDL_RWops* rw);
};

}  // namespace engine
