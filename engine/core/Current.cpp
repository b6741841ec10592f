/*
 * Ends a debug run, or logs a single release error, when a needed slot is empty.
 */
#include "engine/core/Current.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void ReportMissingCurrent(std::string_view kind, bool& reported) {
#ifndef NDEBUG
    (void)reported;
    // The precision bounds the print, since a string_view need not end in a null.
    std::fprintf(stderr, "no current %.*s: it was needed before one was created or after it went\n",
                 static_cast<int>(kind.size()), kind.data());
    std::abort();
#else
    if (reported) return;
    reported = true;
    Log::Error("no current " + std::string(kind));
#endif
}

}  // namespace engine
