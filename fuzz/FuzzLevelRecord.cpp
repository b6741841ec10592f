// Any text given to the level record reader is read or refused; a record it accepts is within
// the record limits and reads back from its own written form unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/RecordJson.h"
#include "records/RecordLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelData level;
    std::string error;
    if (!RecordJson::FromJson(text, &level, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (level.ballItems.size() > RecordLimits::maxBalls ||
        level.obstacles.size() > RecordLimits::maxObstacles ||
        level.soilItems.size() > RecordLimits::maxSoilItems)
        std::abort();
    LevelData again;
    if (!RecordJson::FromJson(RecordJson::ToJson(level), &again) || !(again == level)) std::abort();
    return 0;
}
