#pragma once
// Plain-text game log with an information and an error level.
// Lines go to stderr and, when set, to a file. Either level can be switched off.
// Tests can capture lines with a sink.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Error(std::string_view line);

    // Builds one line from any streamable parts: Log::InfoParts("setupLevel:", id).
    template <typename... Parts>
    static void InfoParts(const Parts&... parts) {
        Info(Join(parts...));
    }
    template <typename... Parts>
    static void ErrorParts(const Parts&... parts) {
        Error(Join(parts...));
    }
    template <typename... Parts>
    static std::string Join(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }

    static void SetEnabled(bool info, bool error);
    static bool InfoEnabled();
    // Writes to stderr when true (default); headless tests usually keep it on.
    static void SetConsole(bool on);
    // Appends every line to this file as well; an empty path stops it.
    static bool SetFile(const std::string& path);
    // Flushes and closes the log file. False, with *reason naming the path, when any line since
    // SetFile could not be written whole (a full disk, /dev/full) or the close failed.
    static bool CloseFile(std::string* reason);
    // Extra receiver of every emitted line (one at a time); nullptr removes it.
    static void SetSink(Sink sink);
};

// Collects log lines for a test's lifetime and restores the previous state.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    // Number of lines that contain `needle`.
    int Count(std::string_view needle) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    void Clear() { text_.clear(); }

  private:
    std::string text_;
};

}  // namespace engine
