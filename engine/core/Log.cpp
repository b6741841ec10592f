/*
 * Sends each log line through one function, Emit, which filters by level and then writes to the
 * console, the file and the sink in that order. The settings live in a single state object shared
 * by all callers. The first file error is remembered there until CloseFile reports it or SetFile
 * opens another file. LogCapture occupies the sink to collect lines in memory.
 */
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

namespace engine {
namespace {
struct LogState {
    bool info = true;
    bool error = true;
    bool console = true;
    std::unique_ptr<std::ofstream> file;
    std::string filePath;
    std::string fileError;  // the first failed write to the file, with errno's reason
    Log::Sink sink;
};
LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState state;
    return state;
}
void Emit(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (level == LogLevel::Info && !s.info) return;
    if (level == LogLevel::Error && !s.error) return;
    if (s.console) {
        std::cerr << (level == LogLevel::Error ? "ERROR: " : "") << line << '\n';
    }
    if (s.file) {
        *s.file << (level == LogLevel::Error ? "ERROR: " : "") << line << '\n';
        // Flushing each line makes a failed write show at once, while errno still tells the
        // reason, and leaves earlier lines in the file if the program dies.
        s.file->flush();
        // A failed stream stays failed, so only the first reason is kept and the console is told
        // once.
        if (!*s.file && s.fileError.empty()) {
            s.fileError = std::strerror(errno);
            if (s.console)
                std::cerr << "ERROR: cannot write the log file " << s.filePath << ": "
                          << s.fileError << '\n';
        }
    }
    // The sink gets the bare line without the "ERROR: " prefix, and must copy the text if it wants
    // to keep it.
    if (s.sink) s.sink(level, line);
}
}  // namespace

void Log::Info(std::string_view line) {
    Emit(LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
    Emit(LogLevel::Error, line);
}
void Log::SetEnabled(bool info, bool error) {
    State().info = info;
    State().error = error;
}
bool Log::InfoEnabled() {
    return State().info;
}
void Log::SetConsole(bool on) {
    State().console = on;
}
bool Log::SetFile(const std::string& path) {
    if (path.empty()) {
        State().file.reset();
        return true;
    }
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    // A path that cannot be opened leaves the current file and its error record in use.
    if (!*f) return false;
    State().file = std::move(f);
    State().filePath = path;
    State().fileError.clear();
    return true;
}
bool Log::CloseFile(std::string* reason) {
    LogState& s = State();
    if (!s.file) return true;
    s.file->flush();
    if (!*s.file && s.fileError.empty()) s.fileError = std::strerror(errno);
    s.file->close();
    // Closing can fail even after a good flush; an earlier reason takes precedence.
    if (!*s.file && s.fileError.empty()) s.fileError = std::strerror(errno);
    s.file.reset();
    const bool ok = s.fileError.empty();
    if (!ok && reason) *reason = "cannot write the log file " + s.filePath + ": " + s.fileError;
    s.fileError.clear();
    return ok;
}
void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

namespace {
// Reached through a global, as the sink below captures nothing; it points at the capture
// constructed last.
LogCapture* g_capture = nullptr;
}

LogCapture::LogCapture() {
    g_capture = this;
    Log::SetSink([](LogLevel, std::string_view line) {
        if (g_capture) {
            g_capture->text_.append(line);
            g_capture->text_.push_back('\n');
        }
    });
}
LogCapture::~LogCapture() {
    Log::SetSink(nullptr);
    g_capture = nullptr;
}
int LogCapture::Count(std::string_view needle) const {
    int n = 0;
    size_t start = 0;
    // Counts lines, not occurrences: "aa\nb\n" searched for "a" gives 1. The final newline adds no
    // empty line.
    while (start < text_.size()) {
        size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        if (std::string_view(text_).substr(start, end - start).find(needle) !=
            std::string_view::npos)
            ++n;
        start = end + 1;
    }
    return n;
}

}  // namespace engine
