/*
 * Holds one process-wide sink, created on first use; SetSink replaces it, and LogEvent drops
 * events while it is empty.
 */
#include "game/Analytics.h"

#include <utility>

namespace {
Analytics::Sink& InstalledSink() {
    static Analytics::Sink sink;
    return sink;
}
}  // namespace

void Analytics::SetSink(Sink s) {
    InstalledSink() = std::move(s);
}

void Analytics::LogEvent(const std::string& event, const std::string& param,
                         const std::string& value) {
    if (InstalledSink()) InstalledSink()(event, param, value);
}
