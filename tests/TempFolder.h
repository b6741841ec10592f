#pragma once
// The one way every test program (and the benchmarks) makes a fresh temporary folder: a new
// folder under the system's temporary directory, named after `prefix`, that no other run
// shares. TempFolder removes it with everything in it when it goes; NewTempFolder leaves that
// to the caller.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testfolders {

inline std::string NewTempFolder(const std::string& prefix = "zandor-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix = "zandor-test") : path_(NewTempFolder(prefix)) {}
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // A path inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace testfolders
