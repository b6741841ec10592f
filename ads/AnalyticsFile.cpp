/*
 * Appends analytics events to a file as JSON lines. Install routes Analytics events into LogEvent,
 * which stamps the time, builds the line and counts the outcome as written or failed. The file is
 * opened and closed for each event, so one failure does not carry over to the next attempt.
 */
#include "ads/AnalyticsFile.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/ScreenHost.h"

namespace ads {

AnalyticsFile::AnalyticsFile(std::string path) : path_(std::move(path)) {}

AnalyticsFile::~AnalyticsFile() {
    // The sink holds a pointer to this object and must go with it; an object that was never
    // installed leaves the current sink alone.
    if (installed_) Analytics::SetSink(nullptr);
}

void AnalyticsFile::Install() {
    installed_ = true;
    Analytics::SetSink([this](const std::string& e, const std::string& p, const std::string& v) {
        LogEvent(e, p, v);
    });
}

std::string AnalyticsFile::IsoTime(double t) {
    // floor keeps the fraction positive before 1970 too: -0.25 becomes second -1 and 750 ms.
    const double whole = std::floor(t);
    const std::time_t secs = static_cast<std::time_t>(whole);
    int millis = static_cast<int>(std::lround((t - whole) * 1000));
    // A fraction of 0.9996 rounds to 1000, which would not fit three digits; it is held at 999,
    // not carried into the seconds.
    if (millis > 999) millis = 999;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

bool AnalyticsFile::LogEvent(const std::string& name, const std::string& parameter,
                             const std::string& value) {
    double now;
    if (clock) {
        now = clock();
    } else {
        using namespace std::chrono;
        now = duration<double>(system_clock::now().time_since_epoch()).count();
    }
    // The ordered type keeps the keys in insertion order, where plain json would sort them.
    nlohmann::ordered_json line;
    line["name"] = name;
    line["parameter"] = parameter;
    line["value"] = value;
    line["time"] = IsoTime(now);
    // Invalid UTF-8 in a value is replaced rather than thrown.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // Cleared so that the log below cannot report an error left by an earlier call.
    errno = 0;
    std::FILE* f = std::fopen(path_.c_str(), "a");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // The call stands before ok so that it runs even after a failed write; the same order
        // below ensures the file is closed.
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) {
        ++written_;
        return true;
    }
    if (failures_++ == 0)
        engine::Log::ErrorParts("analytics: cannot write ", path_, ": ",
                                errno ? std::strerror(errno) : "write failed");
    return false;
}

}  // namespace ads
