#pragma once
// The analytics service of the desktop build: every event becomes one JSON line
//   {"name":"Level","parameter":"Maxlevel","value":"7","time":"2026-12-24T17:49:30.125Z"}
// appended to a file in the writable folder. A failed write is logged once (the first time)
// and never reaches the game; later events keep trying, so a file that becomes writable again
// is written again.
#include <functional>
#include <string>

namespace ads {

class AnalyticsFile {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit AnalyticsFile(std::string path);
    ~AnalyticsFile();

    // Wall-clock seconds since 1970 for the "time" field; null: the system clock.
    std::function<double()> clock;

    // Appends one line; false when it could not be written.
    bool LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    // Makes this file the sink of Analytics::LogEvent until it is destroyed.
    void Install();

    const std::string& path() const { return path_; }
    int failures() const { return failures_; }
    int written() const { return written_; }
    // UTC time as "YYYY-MM-DDThh:mm:ss.mmmZ".
    static std::string IsoTime(double secondsSince1970);

  private:
    std::string path_;
    int failures_ = 0;
    int written_ = 0;
    bool installed_ = false;
};

}  // namespace ads
