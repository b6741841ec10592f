// Catalogue: stages, levels, level names, level descriptions and recorded solutions.
#include <algorithm>

#include "data/LocalDB.h"
#include "data/LocalDBRows.h"
#include "data/LocalizationManager.h"
#include "engine/core/Log.h"
#include "records/GameGlobals.h"
#include "records/RecordJson.h"

using engine::Log;

namespace {
constexpr int kLive = 2;
}  // namespace

std::optional<Level> LocalDB::GetLevelForID(int level_id) {
    return QueryOne<Level>("SELECT * FROM Level WHERE id = ?", {level_id});
}

std::optional<Stage> LocalDB::GetStageForID(int stage_id) {
    return QueryOne<Stage>("SELECT * FROM Stage WHERE id = ?", {stage_id});
}

std::vector<Stage> LocalDB::GetStages() {
    return Query<Stage>("SELECT * FROM Stage WHERE state = ? ORDER BY id ASC", {kLive});
}

std::vector<Level> LocalDB::GetStageLevels(int stage_id) {
    // Ties in sort_order are broken by id so that every listing agrees.
    return Query<Level>(
        "SELECT * FROM Level WHERE stage_id = ? AND state = ? ORDER BY sort_order ASC, id ASC",
        {stage_id, kLive});
}

std::vector<int> LocalDB::GetStageLevelIds(int stage_id) {
    return IdQuery(
        "SELECT id FROM Level WHERE stage_id = ? AND state = ? ORDER BY sort_order ASC, id ASC",
        stage_id, kLive);
}

std::vector<int> LocalDB::GetLiveLevelIds() {
    return IdQuery(
        "SELECT Level.id FROM Level INNER JOIN Stage ON Stage.id = Level.stage_id "
        "WHERE Stage.state = ? AND Level.state = ? "
        "ORDER BY Stage.id ASC, Level.sort_order ASC, Level.id ASC",
        kLive, kLive);
}

std::vector<int> LocalDB::IdQuery(const char* sql, int first, int second) {
    std::vector<int> ids;
    StatementReset done;
    try {
        SQLite::Statement& query = Prepared(sql);
        done.statement = &query;
        query.bind(1, first);
        query.bind(2, second);
        while (query.executeStep()) ids.push_back(query.getColumn(0).getInt());
    } catch (const std::exception& e) {
        Log::ErrorParts("MySQL error: ", e.what());
        ids.clear();
    }
    return ids;
}

std::vector<LocalDB::ListedLevel> LocalDB::GetStageListing(int stage_id) {
    std::vector<ListedLevel> rows;
    StatementReset done;
    try {
        SQLite::Statement& query = Prepared(
            "SELECT Level.id, Level.stage_id, Level.sort_order, Level.creator, Level.last_change, "
            "Level.state, Level.uploaded, LevelStats.level_id, LevelStats.unlocked, "
            "LevelStats.solved, LevelStats.solution_unlocked, LevelStats.p1, LevelStats.p2, "
            "LevelStats.p3, LevelStats.time_spent, LevelStats.restarts, LevelStats.solved_times, "
            "LevelStats.stars, LevelStats.uploaded FROM Level LEFT JOIN LevelStats ON "
            "LevelStats.level_id = Level.id WHERE Level.stage_id = ? AND Level.state = ? "
            "ORDER BY Level.sort_order ASC, Level.id ASC");
        done.statement = &query;
        query.bind(1, stage_id);
        query.bind(2, kLive);
        while (query.executeStep()) {
            ListedLevel& row = rows.emplace_back();
            int c = 0;
            auto next = [&] { return query.getColumn(c++); };
            Level& l = row.level;
            l.id = next().getInt();
            l.stage_id = next().getInt();
            l.sort_order = static_cast<float>(next().getDouble());
            l.creator = next().getInt();
            l.last_change = next().getString();
            l.state = next().getInt();
            l.uploaded = next().getInt();
            if (query.getColumn(c).isNull()) continue;
            LevelStats& s = row.stats.emplace();
            for (int* field :
                 {&s.level_id, &s.unlocked, &s.solved, &s.solution_unlocked, &s.p1, &s.p2, &s.p3,
                  &s.time_spent, &s.restarts, &s.solved_times, &s.stars, &s.uploaded})
                *field = next().getInt();
        }
    } catch (const std::exception& e) {
        Log::ErrorParts("MySQL error: ", e.what());
        rows.clear();
    }
    return rows;
}

int LocalDB::GetStageIDforLevel(int level_id) {
    const auto level = GetLevelForID(level_id);
    if (!level || level->state != kLive) return 0;
    return level->stage_id;
}

int LocalDB::FindNextLevelIDInStage(int level_id, bool checkNextStage) {
    const auto level = GetLevelForID(level_id);
    if (!level || level->stage_id < 1) return 0;
    // Compared by (sort_order, id), the listing order, so that a hidden level also has a place.
    for (const Level& candidate : GetStageLevels(level->stage_id)) {
        if (candidate.sort_order > level->sort_order ||
            (candidate.sort_order == level->sort_order && candidate.id > level->id)) {
            return candidate.id;
        }
    }
    if (!checkNextStage) return 0;
    for (const Stage& stage : GetStages()) {
        if (stage.id <= level->stage_id || IsStageLocked(stage.id)) continue;
        const std::vector<int> ids = GetStageLevelIds(stage.id);
        if (!ids.empty()) return ids.front();
    }
    return 0;
}

std::string LocalDB::GetPlaceOfLevel(int level_id) {
    const auto level = GetLevelForID(level_id);
    return level ? PlaceOfLevel(*level) : std::string();
}

std::string LocalDB::PlaceOfLevel(const Level& level) {
    if (level.state != kLive || level.stage_id < 1) return "";
    int position = 0;
    const std::vector<int> ids = GetStageLevelIds(level.stage_id);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == level.id) position = static_cast<int>(i) + 1;
    }
    return PlaceName(level.stage_id, position);
}

std::string LocalDB::PlaceName(int stage_id, int position) {
    // The player's own stages carry no number the player would know.
    if (IsOwnStage(stage_id)) return std::to_string(position);
    return std::to_string(stage_id) + "-" + std::to_string(position);
}

std::string LocalDB::GetNameOfLevel(int level_id) {
    std::optional<Level> level = GetLevelForID(level_id);
    if (!level) level.emplace().id = level_id;
    return NameOfLevel(*level);
}

std::string LocalDB::NameOfLevel(const Level& level) {
    const std::string place = PlaceOfLevel(level);
    if (place.empty()) return "Level ID: " + std::to_string(level.id);
    // The player's own stages have no number to show: "My levels 2", "Imported 1".
    if (const auto stage = IsOwnLevel(level.id) ? GetStageForID(level.stage_id) : std::nullopt;
        stage && IsOwnStage(stage->id)) {
        const std::string title = LocalizationManager::Lookup(
            *this, LocalizationManager::CurrentLanguage(), stage->title, stage->title);
        return title + " " + place;
    }
    const std::string word = LocalizationManager::Lookup(
        *this, LocalizationManager::CurrentLanguage(), "Level", std::string("Level"));
    return word + " " + place;
}

bool LocalDB::ReadLevelData(const Level& level, LevelData* out) {
    std::string error;
    const auto parse = [&error](const std::string& text, LevelData* record) {
        return RecordJson::FromJson(text, record, &error);
    };
    if (levelCache_.Read(level.id, level.leveldata, out, parse)) return true;
    Log::ErrorParts("leveldata of level ", level.id, " is not a valid level: ", error);
    return false;
}

void LocalDB::AttachSolution(int level_id, LevelData& levelData) {
    const auto row = GetLevelSolution(level_id);
    if (!row) return;
    std::string error;
    Solution solution;
    const auto parse = [&error](const std::string& text, Solution* record) {
        return RecordJson::FromJson(text, record, &error);
    };
    if (solutionCache_.Read(level_id, row->solution, &solution, parse)) {
        levelData.solution = std::move(solution);
    } else {
        Log::ErrorParts("solution of level ", level_id, " is not a valid solution: ", error);
        levelData.solution = Solution{};
    }
}

LevelData LocalDB::GetLevelDataForID(int level_id, Level* served) {
    auto level = GetLevelForID(level_id);
    Log::InfoParts("GetLevelDataForID=", level_id);
    int idInUse = level_id;
    if (!level) {
        Log::ErrorParts("problem, level not found:", level_id);
        idInUse = GameGlobals::first_level_id;
        level = GetLevelForID(idInUse);
    }
    LevelData levelData;
    bool readable = level && ReadLevelData(*level, &levelData);
    if (!readable && idInUse != GameGlobals::first_level_id) {
        idInUse = GameGlobals::first_level_id;
        level = GetLevelForID(idInUse);
        if (!level) Log::ErrorParts("problem, level not found:", idInUse);
        readable = level && ReadLevelData(*level, &levelData);
    }
    if (served) {
        *served = level ? std::move(*level) : Level{};
        served->id = idInUse;
        served->leveldata.clear();
    }
    if (!readable) {
        // Nothing usable to build: an empty default field rather than a crash.
        LevelData empty;
        empty.level_id = idInUse;
        return empty;
    }
    if (levelData.level_id != idInUse) {
        Log::InfoParts("level_id mismatch:", idInUse, " ", levelData.level_id);
    }
    if (levelData.level_id == 0) levelData.level_id = idInUse;
    AttachSolution(idInUse, levelData);
    return levelData;
}

std::optional<LevelSolution> LocalDB::GetLevelSolution(int level_id) {
    return QueryOne<LevelSolution>("SELECT * FROM LevelSolution WHERE level_id = ?", {level_id});
}

void LocalDB::UpdateSolution(int level_id, const std::string& solution,
                             const std::string& last_change, int uploaded) {
    static const std::string update = db::UpdateSql<LevelSolution>(),
                             insert = db::InsertSql<LevelSolution>();
    const LevelSolution row{level_id, solution, last_change, uploaded};
    if (GetLevelSolution(level_id))
        ExecuteNonQuery(update, localdb_rows::UpdateValues(row));
    else
        ExecuteNonQuery(insert, localdb_rows::RowValues(row));
}

void LocalDB::InsertNewLevel(int level_id, int stage_id, float sort_order, int state) {
    // A user id that is not a number names no author.
    const int creator = localdb_rows::ParseDecimalInt(user_id).value_or(0);
    ExecuteNonQuery(
        "INSERT INTO Level (id, stage_id, sort_order, creator, state, uploaded) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {level_id, stage_id, sort_order, creator, state, 0});
}

void LocalDB::UpdateLevel(int level_id, int stage_id, float sort_order, int creator,
                          const std::string& last_change, int state, const std::string& leveldata,
                          int uploaded) {
    static const std::string update = db::UpdateSql<Level>(), insert = db::InsertSql<Level>();
    Level row{level_id, stage_id, sort_order, creator, last_change, state, leveldata, uploaded};
    if (GetLevelForID(level_id)) {
        ExecuteNonQuery(update, localdb_rows::UpdateValues(row));
    } else {
        // A row that arrives whole counts as uploaded, whatever the caller passed.
        row.uploaded = 1;
        ExecuteNonQuery(insert, localdb_rows::RowValues(row));
    }
}

void LocalDB::UpdateLevelData(int level_id, const std::string& leveldata, int uploaded) {
    if (!GetLevelForID(level_id)) {
        Log::InfoParts("UpdateLevel ", level_id, " was not in db");
        return;
    }
    ExecuteNonQuery("UPDATE Level SET leveldata = ?, uploaded = ? WHERE id = ?",
                    {leveldata, uploaded, level_id});
}

void LocalDB::UpdateStage(const Stage& stage) {
    static const std::string update = db::UpdateSql<Stage>(), insert = db::InsertSql<Stage>();
    if (GetStageForID(stage.id))
        ExecuteNonQuery(update, localdb_rows::UpdateValues(stage));
    else
        ExecuteNonQuery(insert, localdb_rows::RowValues(stage));
}
