#pragma once
// Analytics: one event by name with one named text parameter. The publisher shell installs the
// sink that writes the events; without one (tests, tools) an event goes nowhere.
#include <functional>
#include <string>

class Analytics {
  public:
    using Sink = std::function<void(const std::string& event, const std::string& param,
                                    const std::string& value)>;
    static void SetSink(Sink s);
    static void LogEvent(const std::string& event, const std::string& param,
                         const std::string& value);
};
