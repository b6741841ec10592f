// The player's own and imported levels: Level rows in their two stages, the proof in the
// LevelSolution row, and the theme and proof flag in OwnLevel.
#include <SQLiteCpp/SQLiteCpp.h>

#include "data/DatabaseSchema.h"
#include "data/LocalDB.h"
#include "data/LocalDBRows.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"

using engine::Log;

namespace {

// Stores a player's level across the tables Level, LevelSolution, OwnLevel and LevelStats, and
// reads back its OwnLevel record. One save is one transaction, so an exception before the commit
// undoes all its writes, including a newly made stage. The proof is kept apart from the level's
// JSON, and LocalDB::AttachSolution joins them again on loading.
constexpr int kLive = 2;

const char* StageTitle(int stage_id) {
    return stage_id == LocalDB::kImportedStage ? "Imported" : "My levels";
}

}  // namespace

int LocalDB::SaveOwnLevel(int level_id, int stage_id, int creator, const LevelData& level,
                          int theme_index, bool proven) {
    // Level id 0 asks for a new level. Any other id must lie in the player's own range, so a
    // catalogue level cannot be overwritten here.
    if (!IsOwnStage(stage_id) || (level_id != 0 && !IsOwnLevel(level_id))) return 0;
    try {
        SQLite::Transaction transaction(*_connection);
        _connection->exec(OwnLevelSchema());
        if (level_id == 0) {
            SQLite::Statement top(*_connection, "SELECT MAX(id) FROM Level");
            const int highest = top.executeStep() ? top.getColumn(0).getInt() : 0;
            // MAX(id) over an empty table is NULL, read as 0. If kFirstOwnLevelId were 1000, a
            // highest id of 40 would give 1000 and one of 1004 would give 1005.
            level_id = std::max(highest + 1, kFirstOwnLevelId);
        }
        if (!GetStageForID(stage_id)) {
            Stage stage;
            stage.id = stage_id;
            stage.title = StageTitle(stage_id);
            stage.state = kLive;
            SQLite::Statement insert(*_connection, db::InsertSql<Stage>());
            db::BindRow(insert, stage);
            insert.exec();
        }
        LevelData stored = level;
        stored.level_id = level_id;
        // Copied before the next line clears it, so the stored JSON carries no solution.
        const Solution proof = stored.solution;
        stored.solution = Solution{};
        SQLite::Statement row(*_connection,
                              "INSERT OR REPLACE INTO Level (id, stage_id, sort_order, creator, "
                              "last_change, state, leveldata, uploaded) VALUES (?, ?, ?, ?, "
                              "datetime('now'), ?, ?, 0)");
        row.bind(1, level_id);
        row.bind(2, stage_id);
        // The distance from the first own id puts newer levels after older ones.
        row.bind(3, static_cast<double>(level_id - kFirstOwnLevelId));
        row.bind(4, creator);
        row.bind(5, kLive);
        row.bind(6, RecordJson::ToJson(stored));
        row.exec();
        // An earlier proof belongs to the earlier content, so it goes even when the new save is
        // unproven.
        SQLite::Statement drop(*_connection, "DELETE FROM LevelSolution WHERE level_id = ?");
        drop.bind(1, level_id);
        drop.exec();
        if (proven) {
            SQLite::Statement sol(*_connection,
                                  "INSERT INTO LevelSolution (level_id, solution, last_change, "
                                  "uploaded) VALUES (?, ?, datetime('now'), 0)");
            sol.bind(1, level_id);
            sol.bind(2, RecordJson::ToJson(proof));
            sol.exec();
        }
        SQLite::Statement own(*_connection, db::InsertSql<OwnLevel>("INSERT OR REPLACE"));
        db::BindRow(own, OwnLevel{level_id, theme_index, proven ? 1 : 0});
        own.exec();
        LevelStats unlocked;
        unlocked.level_id = level_id;
        unlocked.unlocked = 1;
        // OR IGNORE keeps the statistics of a level that is saved again; only a new one starts out
        // unlocked.
        SQLite::Statement stats(*_connection, db::InsertSql<LevelStats>("INSERT OR IGNORE"));
        db::BindRow(stats, unlocked);
        stats.exec();
        transaction.commit();
    } catch (const std::exception& e) {
        Log::ErrorParts("MySQL error: ", e.what());
        if (onWriteFailure_) onWriteFailure_(e.what());
        return 0;
    }
    return level_id;
}

std::optional<OwnLevel> LocalDB::GetOwnLevel(int level_id) {
    if (!IsOwnLevel(level_id)) return std::nullopt;
    try {
        // The table is created by SaveOwnLevel, so before that it may be absent; the probe answers
        // nullopt without an error in the log.
        SQLite::Statement probe(*_connection,
                                "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                "'OwnLevel'");
        if (!probe.executeStep()) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return QueryOne<OwnLevel>("SELECT * FROM OwnLevel WHERE level_id = ?", {level_id});
}
