#pragma once
// Key-value preferences store: integer, float and text values by key, kept in a small SQLite
// file in the writable folder. Every Set/Delete is one committed transaction synced to disk
// before it returns, so a crash afterwards never loses or corrupts the value.
// A key holds one kind of value; reading it as another kind gives the default.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Preferences {
  public:
    static constexpr const char* kFileName = "Preferences.sqlite";
    // How long an open or a write waits for a lock another connection holds.
    static constexpr int kBusyTimeoutMs = 1000;

    // Opens the store at `path`, creating it (and its folder) when missing. A damaged file (not
    // a database, corrupt, or its table not of the store's form: a text key that is the primary
    // key, and a value) is moved aside to the first free of path + ".broken", ".broken.2", ...
    // (one error line; none is ever written over) and a new store is started. A store that
    // opens empty while moved-aside copies lie beside it gets every value that can be read
    // from the newest readable one.
    // nullptr, with *error naming the path, when no store can be opened there and the file is
    // not damaged (locked by another process for longer than the busy timeout, a full disk, no
    // access, a FIFO in its place): the file is left as it is.
    static std::unique_ptr<Preferences> Open(const std::string& path, std::string* error = nullptr);
    // A store held in memory only; nothing outlives the object.
    static std::unique_ptr<Preferences> OpenInMemory();

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Each replaces any earlier value of the key, whatever its kind. A failed write logs one
    // error line, tells the write-failure handler and leaves the old value.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);

    // Called with the reason after every write (Set*, DeleteKey) that failed: a full disk, a
    // read-only file. Replaces any earlier handler; an empty one removes it.
    void SetWriteFailureHandler(std::function<void(const std::string& reason)> handler);

    // The file behind the store; ":memory:" for an in-memory one.
    const std::string& Path() const;

    // The process-wide store the game reads and writes. An in-memory store until SetShared.
    static Preferences& Shared();
    // Replaces the process-wide store; nullptr goes back to a fresh in-memory store.
    static void SetShared(std::unique_ptr<Preferences> store);

  private:
    struct Impl;
    explicit Preferences(std::unique_ptr<Impl> impl);
    // *damaged, when given, is set when the file is not a database, corrupt or of another form.
    static std::unique_ptr<Impl> TryOpen(const std::string& path, std::string* error,
                                         bool* damaged = nullptr);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
