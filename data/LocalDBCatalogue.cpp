// Catalogue: stages, levels, level names, level descriptions and recorded solutions.
#include <algorithm>
#include <string_view>

#include "data/LocalDB.h"
#include "data/LocalDBRows.h"
#include "data/LocalizationManager.h"
#include "data/TableSql.h"
#include "engine/core/Log.h"
#include "records/GameGlobals.h"
#include "records/RecordJson.h"

using engine::Log;

namespace {
// Serves the level catalogue from SQLite: it looks up stages and levels, orders them for listings,
// names them for the player, and turns a level's stored JSON into a LevelData with its recorded
// solution attached. Reads yield an empty result when SQLite throws, so callers see a failed read
// as no rows. Listings within a stage share the order (sort_order, id), on which place numbers and
// the search for the next level rely. The Update methods look the row up first to decide between
// updating and inserting or, in UpdateLevelData, doing nothing.
constexpr int kLive = 2;
}  // namespace

// Returns the row whatever its state, so callers that want live levels test state themselves.
// nullopt stands for a failed query as well as for a missing row.
std::optional<Level> LocalDB::GetLevelForID(int level_id) {
    return QueryOne<Level>("SELECT * FROM Level WHERE id = ?", {level_id});
}

std::optional<Stage> LocalDB::GetStageForID(int stage_id) {
    return QueryOne<Stage>("SELECT * FROM Stage WHERE id = ?", {stage_id});
}

// The counting queries in LocalDBStats.cpp spell the live state out as 2 in their SQL, so a change
// of kLive has to reach them too.
std::vector<Stage> LocalDB::GetStages() {
    return Query<Stage>("SELECT * FROM Stage WHERE state = ? ORDER BY id ASC", {kLive});
}

std::vector<Level> LocalDB::GetStageLevels(int stage_id) {
    // Ties in sort_order are broken by id so that every listing agrees.
    return Query<Level>(
        "SELECT * FROM Level WHERE stage_id = ? AND state = ? ORDER BY sort_order ASC, id ASC",
        {stage_id, kLive});
}

// Same filter and order as GetStageLevels, but finding a place this way does not load the
// leveldata of the whole stage.
std::vector<int> LocalDB::GetStageLevelIds(int stage_id) {
    return IdQuery(
        "SELECT id FROM Level WHERE stage_id = ? AND state = ? ORDER BY sort_order ASC, id ASC",
        stage_id, kLive);
}

// Both the level and its stage must be live: a live level in a hidden stage is left out.
std::vector<int> LocalDB::GetLiveLevelIds() {
    return IdQuery(
        "SELECT Level.id FROM Level INNER JOIN Stage ON Stage.id = Level.stage_id "
        "WHERE Stage.state = ? AND Level.state = ? "
        "ORDER BY Stage.id ASC, Level.sort_order ASC, Level.id ASC",
        kLive, kLive);
}

// The SQL must have two integer placeholders and select the id as its first column.
std::vector<int> LocalDB::IdQuery(const char* sql, int first, int second) {
    std::vector<int> ids;
    StatementReset done;
    try {
        SQLite::Statement& query = Prepared(sql);
        // Set only after Prepared has returned: if that throws, the pointer stays null and done
        // has nothing to reset.
        done.statement = &query;
        query.bind(1, first);
        query.bind(2, second);
        while (query.executeStep()) ids.push_back(query.getColumn(0).getInt());
    } catch (const std::exception& e) {
        Log::ErrorParts("MySQL error: ", e.what());
        // Rows read before the error are dropped, so a caller gets the full list or none of it.
        ids.clear();
    }
    return ids;
}

namespace {

// Asked both when the column list is written and when it is read back, so both skip the same
// column. The string_view makes == compare the text instead of the addresses.
bool IsLevelData(const char* column) {
    return std::string_view(column) == "leveldata";
}

// Every Level column but leveldata, then every LevelStats column, read by position: both
// tables have an "uploaded".
std::string ListingSql(const char* where, const char* orderBy) {
    std::string columns;
    auto add = [&](const char* table, const char* name) {
        columns += (columns.empty() ? "" : ", ") + std::string(table) + "." + name;
    };
    db::TableOf<Level>::table.ForEach([&](const auto& column) {
        if (!IsLevelData(column.name)) add("Level", column.name);
    });
    db::TableOf<LevelStats>::table.ForEach(
        [&](const auto& column) { add("LevelStats", column.name); });
    // The LEFT JOIN keeps levels that have no statistics yet. A non-empty where must bring its own
    // leading space; orderBy needs none.
    return "SELECT " + columns +
           " FROM Level LEFT JOIN LevelStats ON LevelStats.level_id = Level.id" + where +
           " ORDER BY " + orderBy;
}

const std::string& StageListingSql() {
    static const std::string sql = ListingSql(" WHERE Level.stage_id = ? AND Level.state = ?",
                                              "Level.sort_order ASC, Level.id ASC");
    return sql;
}

const std::string& CatalogueListingSql() {
    static const std::string sql =
        ListingSql("", "Level.stage_id ASC, Level.sort_order ASC, Level.id ASC");
    return sql;
}

// Must walk the columns in the sequence ListingSql wrote them, because values are matched to
// fields by position alone.
LocalDB::ListedLevel ReadListedLevel(SQLite::Statement& query) {
    LocalDB::ListedLevel row;
    // Counts only the columns that were selected. If Level has eight columns, leveldata among
    // them, c runs from 0 to 6 and stands at 7, the first LevelStats column, when the loop ends.
    int c = 0;
    db::TableOf<Level>::table.ForEach([&](const auto& column) {
        if (!IsLevelData(column.name))
            db::detail::Read(query.getColumn(c++), row.level.*column.field);
    });
    // No statistics row: its key column is NULL.
    if (query.getColumn(c).isNull()) return row;
    LevelStats& stats = row.stats.emplace();
    db::TableOf<LevelStats>::table.ForEach(
        [&](const auto& column) { db::detail::Read(query.getColumn(c++), stats.*column.field); });
    return row;
}

}  // namespace

std::vector<LocalDB::ListedLevel> LocalDB::ReadListing(const std::string& sql,
                                                       const std::vector<DbValue>& values) {
    std::vector<ListedLevel> rows;
    StatementReset done;
    try {
        SQLite::Statement& query = Prepared(sql.c_str());
        done.statement = &query;
        // SQLite numbers parameters from 1, the vector from 0.
        for (size_t i = 0; i < values.size(); ++i) values[i].BindTo(query, static_cast<int>(i + 1));
        while (query.executeStep()) rows.push_back(ReadListedLevel(query));
    } catch (const std::exception& e) {
        Log::ErrorParts("MySQL error: ", e.what());
        rows.clear();
    }
    return rows;
}

std::vector<LocalDB::ListedLevel> LocalDB::GetStageListing(int stage_id) {
    return ReadListing(StageListingSql(), {stage_id, kLive});
}

// A stage gets an entry as soon as one Level row names it, even if its list of live levels stays
// empty; a stage without levels has none.
std::map<int, LocalDB::StageListing> LocalDB::GetCatalogueListing() {
    std::map<int, StageListing> stages;
    // Rows come by stage and in the stages' order; hidden ones only count for the first level.
    for (ListedLevel& row : ReadListing(CatalogueListingSql(), {})) {
        StageListing& stage = stages[row.level.stage_id];
        // Follows the rule of FirstLevelOfStage: lowest sort_order from 0 up, in any state. With
        // live 31 at -1, hidden 32 at 0 and live 33 at 1, the first level is 32 while the list
        // holds 31 and 33.
        if (!stage.firstLevelId && row.level.sort_order >= 0) stage.firstLevelId = row.level.id;
        // The move leaves row's contents unspecified, so it has to come after the other uses of
        // row.
        if (row.level.state == kLive) stage.levels.push_back(std::move(row));
    }
    return stages;
}

// 0 means that the level is missing or not live.
int LocalDB::GetStageIDforLevel(int level_id) {
    const auto level = GetLevelForID(level_id);
    if (!level || level->state != kLive) return 0;
    return level->stage_id;
}

// Returns 0 when nothing follows. With checkNextStage the search goes on into later unlocked
// stages.
int LocalDB::FindNextLevelIDInStage(int level_id, bool checkNextStage) {
    const auto level = GetLevelForID(level_id);
    if (!level || level->stage_id < 1) return 0;
    // Compared by (sort_order, id), the listing order, so that a hidden level also has a place.
    for (const Level& candidate : GetStageLevels(level->stage_id)) {
        // Strictly greater, so the level never follows itself. From sort_order 3 and id 12, the
        // candidates (3, 10) and (3, 12) are passed over and (4, 7) is returned.
        if (candidate.sort_order > level->sort_order ||
            (candidate.sort_order == level->sort_order && candidate.id > level->id)) {
            return candidate.id;
        }
    }
    if (!checkNextStage) return 0;
    for (const Stage& stage : GetStages()) {
        // GetStages is sorted by id, so the first stage that passes is the nearest later one.
        if (stage.id <= level->stage_id || IsStageLocked(stage.id)) continue;
        const std::vector<int> ids = GetStageLevelIds(stage.id);
        // A stage can be unlocked through a hidden first level and still have no live one; the
        // search then moves on.
        if (!ids.empty()) return ids.front();
    }
    return 0;
}

std::string LocalDB::GetPlaceOfLevel(int level_id) {
    const auto level = GetLevelForID(level_id);
    return level ? PlaceOfLevel(*level) : std::string();
}

// The position is counted from 1 among the live levels of the stage: with ids 40, 12, 33 in stage
// 3, level 12 is at "3-2". Hidden levels have no place and give an empty string.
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
    // A missing level is named through a default record that carries just the requested id.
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

// Returns false and logs the parse error if the text cannot be read; the caller then chooses a
// substitute.
bool LocalDB::ReadLevelData(const Level& level, LevelData* out) {
    std::string error;
    const auto parse = [&error](const std::string& text, LevelData* record) {
        return RecordJson::FromJson(text, record, &error);
    };
    if (levelCache_.Read(level.id, level.leveldata, out, parse)) return true;
    Log::ErrorParts("leveldata of level ", level.id, " is not a valid level: ", error);
    return false;
}

// Without a LevelSolution row, levelData keeps whatever solution its own JSON held. A row that
// cannot be parsed replaces it with an empty one.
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

// Falls back to the first level when the requested one is missing or unreadable, so the result may
// belong to another id. A caller that needs to know passes served, which receives the row actually
// used.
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
    // Skipped if the first level was already tried, since a second attempt would read the same
    // row.
    if (!readable && idInUse != GameGlobals::first_level_id) {
        idInUse = GameGlobals::first_level_id;
        level = GetLevelForID(idInUse);
        if (!level) Log::ErrorParts("problem, level not found:", idInUse);
        readable = level && ReadLevelData(*level, &levelData);
    }
    // Done after parsing, because the row is moved away and its leveldata cleared here. The id is
    // set separately so that it holds even when no row was found.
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
    // Only a zero id is filled in; a different non-zero id is logged above and kept. The solution
    // is looked up by the row's id either way.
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
    // The two statements take their values in different orders: UpdateValues puts the key last for
    // the WHERE clause, RowValues keeps the column order.
    if (GetLevelSolution(level_id))
        ExecuteNonQuery(update, localdb_rows::UpdateValues(row));
    else
        ExecuteNonQuery(insert, localdb_rows::RowValues(row));
}

// Creates the row without leveldata or last_change, which are left to the table's defaults, and
// marks it as not uploaded.
void LocalDB::InsertNewLevel(int level_id, int stage_id, float sort_order, int state) {
    // A user id that is not a number names no author.
    const int creator = localdb_rows::ParseDecimalInt(user_id).value_or(0);
    ExecuteNonQuery(
        "INSERT INTO Level (id, stage_id, sort_order, creator, state, uploaded) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {level_id, stage_id, sort_order, creator, state, 0});
}

// Overwrites the whole row, so the caller must supply each column. The uploaded argument is stored
// only if the level already exists.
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

// Never creates a level: an unknown id is logged and ignored. The other columns, last_change
// included, stay as they were.
void LocalDB::UpdateLevelData(int level_id, const std::string& leveldata, int uploaded) {
    if (!GetLevelForID(level_id)) {
        Log::InfoParts("UpdateLevel ", level_id, " was not in db");
        return;
    }
    ExecuteNonQuery("UPDATE Level SET leveldata = ?, uploaded = ? WHERE id = ?",
                    {leveldata, uploaded, level_id});
}

// The stage's id decides between replacing the stored columns and adding a new row.
void LocalDB::UpdateStage(const Stage& stage) {
    static const std::string update = db::UpdateSql<Stage>(), insert = db::InsertSql<Stage>();
    if (GetStageForID(stage.id))
        ExecuteNonQuery(update, localdb_rows::UpdateValues(stage));
    else
        ExecuteNonQuery(insert, localdb_rows::RowValues(stage));
}
