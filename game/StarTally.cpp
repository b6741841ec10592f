/*
 * Counts the stars levels hold and the stars the player has collected, for one level or summed
 * over a stage. Available parses a level's description on first request and keeps the number in a
 * process-wide map until Reset; collected stars are read from the statistics each time. ForLevel
 * and ForStage join the two, capping collected at available.
 */
#include "game/StarTally.h"

#include <algorithm>

#include "data/LocalDB.h"
#include "records/LevelData.h"
#include "records/RecordJson.h"

std::map<int, int>& StarTally::Cache() {
    static std::map<int, int> cache;
    return cache;
}

void StarTally::Reset() {
    Cache().clear();
}

namespace {
// A description that cannot be parsed counts as 0, and five Star obstacles count as 3.
int StarsIn(const std::string& leveldata) {
    LevelData data;
    if (!RecordJson::FromJson(leveldata, &data)) return 0;
    const auto n = std::count_if(data.obstacles.begin(), data.obstacles.end(),
                                 [](const Obstacle& o) { return o.type == ObstacleType::Star; });
    return std::min(static_cast<int>(n), StarTally::kMaxStarsPerLevel);
}
}  // namespace

int StarTally::Available(LocalDB& db, int level_id) {
    auto& cache = Cache();
    if (auto it = cache.find(level_id); it != cache.end()) return it->second;
    const std::optional<Level> row = db.GetLevelForID(level_id);
    // The 0 of an unknown level is kept too, so a level added later needs Reset to be counted.
    return cache[level_id] = row ? StarsIn(row->leveldata) : 0;
}

int StarTally::Collected(LocalDB& db, int level_id) {
    const auto stats = db.GetLevelStats(level_id);
    return stats ? std::clamp(stats->stars, 0, kMaxStarsPerLevel) : 0;
}

// `available` must not be negative, as clamp needs ordered bounds. Three stored stars on a level
// holding two give 2.
StarTally::Count StarTally::Of(int available, const std::optional<LevelStats>& stats) {
    return {stats ? std::clamp(stats->stars, 0, available) : 0, available};
}

StarTally::Count StarTally::ForLevel(LocalDB& db, int level_id) {
    const int available = Available(db, level_id);
    return {std::min(Collected(db, level_id), available), available};
}

StarTally::Count StarTally::ForStage(LocalDB& db, int stage_id) {
    Count c;
    // The stage screen asks this of every stage each time it opens: the listing and the
    // counts kept from the first time spare reading every level's whole row again.
    for (const LocalDB::ListedLevel& row : db.GetStageListing(stage_id)) {
        const Count level = Of(Available(db, row.level.id), row.stats);
        c.available += level.available;
        c.collected += level.collected;
    }
    return c;
}
