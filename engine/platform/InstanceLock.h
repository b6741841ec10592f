#pragma once
// One game per data folder: an advisory lock (flock) on a file in the writable folder, held
// for as long as the process runs. A second copy started on the same folder (an icon clicked
// twice, a phone restoring a second activity) finds the lock taken and must not touch the
// folder's stores. The lock goes with the process, however it ends, so a killed game never
// leaves a stale one behind.
#include <string>

namespace engine {

class InstanceLock {
  public:
    static constexpr const char* kFileName = "zandor.lock";

    enum class Result { Held, InUse, Failed };

    // Takes the lock of `dir` for this process; a lock on another folder held before is let go.
    // Taking the lock of the folder already held is a no-op. InUse when another process holds
    // it; Failed, with *error, when the lock file cannot be made (or is not a regular file).
    static Result Claim(const std::string& dir, std::string* error = nullptr);
    // Lets go of the lock this process holds, if any.
    static void Release();
    // The folder whose lock this process holds; "" when none.
    static const std::string& HeldDir();
};

}  // namespace engine
