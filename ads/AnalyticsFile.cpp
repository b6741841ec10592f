/*
 * Turns each analytics event into a line of JSON and appends it to the file, opening and closing
 * the file for every event. Install routes Analytics::LogEvent here, and the destructor undoes
 * that. Failures are counted and returned as false.
 */
#include "ads/AnalyticsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileKind.h"
#include "game/Analytics.h"
#include "game/ScreenHost.h"

namespace ads {

AnalyticsFile::AnalyticsFile(std::string path) : path_(std::move(path)) {}

AnalyticsFile::~AnalyticsFile() {
    // The sink captured this, so it must be gone before the object is.
    if (installed_) Analytics::SetSink(nullptr);
}

void AnalyticsFile::Install() {
    installed_ = true;
    Analytics::SetSink([this](const std::string& e, const std::string& p, const std::string& v) {
        LogEvent(e, p, v);
    });
}

std::string AnalyticsFile::IsoTime(double t) {
    // Floor keeps the fraction positive before 1970 as well: -0.5 becomes second -1 plus 500 ms.
    const double whole = std::floor(t);
    const std::time_t secs = static_cast<std::time_t>(whole);
    int millis = static_cast<int>(std::lround((t - whole) * 1000));
    // Rounding can reach 1000, as with 12.9996, which would print four digits; it stays at .999 of
    // second 12.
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
    // The ordered type keeps the fields in insertion order; plain json would sort the keys.
    nlohmann::ordered_json line;
    line["name"] = name;
    line["parameter"] = parameter;
    line["value"] = value;
    line["time"] = IsoTime(now);
    // Invalid UTF-8 in a value is replaced rather than thrown.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    errno = 0;
    // Never a FIFO or a device in the file's place: opening one could block the game.
    const int fd = engine::OpenRegular(path_, O_WRONLY | O_APPEND | O_CREAT);
    bool ok = fd >= 0;
    if (ok) {
        // One write of the whole line: O_APPEND keeps lines whole.
        const ssize_t n = ::write(fd, text.data(), text.size());
        // A short write counts as a failure even though it sets no errno.
        ok = n == static_cast<ssize_t>(text.size());
        const int saved = errno;
        // close stands first so that it runs even when the write failed. It may overwrite errno,
        // hence the copy taken above.
        ok = ::close(fd) == 0 && ok;
        if (!ok && saved) errno = saved;
    }
    if (ok) {
        ++written_;
        return true;
    }
    // The count never goes back to zero, so a success in between does not bring the message back.
    if (failures_++ == 0)
        engine::Log::ErrorParts("analytics: cannot write ", path_, ": ",
                                errno ? std::strerror(errno) : "write failed");
    return false;
}

}  // namespace ads
