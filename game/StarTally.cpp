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
    return cache[level_id] = row ? StarsIn(row->leveldata) : 0;
}

int StarTally::Collected(LocalDB& db, int level_id) {
    const auto stats = db.GetLevelStats(level_id);
    return stats ? std::clamp(stats->stars, 0, kMaxStarsPerLevel) : 0;
}

int StarTally::Available(const Level& row) {
    auto& cache = Cache();
    if (auto it = cache.find(row.id); it != cache.end()) return it->second;
    return cache[row.id] = StarsIn(row.leveldata);
}

StarTally::Count StarTally::Of(const Level& row, const std::optional<LevelStats>& stats) {
    const int available = Available(row);
    return {stats ? std::clamp(stats->stars, 0, available) : 0, available};
}

StarTally::Count StarTally::ForLevel(LocalDB& db, int level_id) {
    const int available = Available(db, level_id);
    return {std::min(Collected(db, level_id), available), available};
}

StarTally::Count StarTally::ForStage(LocalDB& db, int stage_id) {
    Count c;
    // The stage screen asks this of every stage each time it opens: the ids and the counts
    // kept from the first time spare reading every level's whole row again.
    for (const int level_id : db.GetStageLevelIds(stage_id)) {
        const int available = Available(db, level_id);
        const auto stats = db.GetLevelStats(level_id);
        c.available += available;
        c.collected += stats ? std::clamp(stats->stars, 0, available) : 0;
    }
    return c;
}
