// Statistics of play and the unlocking of levels and stages.
#include <algorithm>
#include <climits>
#include <cmath>

#include "data/LocalDB.h"
#include "data/LocalDBRows.h"
#include "engine/core/Log.h"
#include "engine/core/Saturating.h"

using engine::Log;

std::optional<LevelStats> LocalDB::GetLevelStats(int level_id) {
    return QueryOne<LevelStats>("SELECT * FROM LevelStats WHERE level_id = ?", {level_id});
}

LevelStats LocalDB::GetOrCreateLevelStats(int level_id) {
    if (auto stats = GetLevelStats(level_id)) return *stats;
    LevelStats stats;
    stats.level_id = level_id;
    static const std::string insert = db::InsertSql<LevelStats>();
    ExecuteNonQuery(insert, localdb_rows::RowValues(stats));
    return stats;
}

bool LocalDB::DidSolveLevel(int level_id) {
    LevelStats stats = GetOrCreateLevelStats(level_id);
    if (stats.solved != 0) {
        stats.solved_times = engine::SaturatingAdd(stats.solved_times, 1);
        ExecuteRetried("UPDATE LevelStats SET solved_times = ? WHERE level_id = ?",
                       {stats.solved_times, level_id}, kSolveWriteAttempts);
        return false;
    }
    stats.solved = 1;
    stats.solved_times = 1;
    const char* sql = "UPDATE LevelStats SET solved = ?, solved_times = ? WHERE level_id = ?";
    Log::InfoParts("query:", sql);
    if (!scoreKeeper_ || IsOwnLevel(level_id)) {
        ExecuteRetried(sql, {1, 1, level_id}, kSolveWriteAttempts);
        if (IsOwnLevel(level_id)) return true;
        Log::Error("DidSolveLevel: no score keeper, the score is not raised");
        return true;
    }
    // The solve and the score live in two stores with no transaction over both: the score is
    // written straight after the solve committed, nothing in between, and only when it did.
    // A kill between the two leaves the score one short, which the next start heals.
    if (!ExecuteRetried(sql, {1, 1, level_id}, kSolveWriteAttempts)) return true;
    if (batchOpen_) {
        if (!EndBatch()) return true;
        BeginBatch();
    }
    CheckUnlockStages(scoreKeeper_->LevelSolved());
    return true;
}

void LocalDB::DidRestartLevel(int level_id) {
    LevelStats stats = GetOrCreateLevelStats(level_id);
    if (stats.solved != 0) return;
    stats.restarts = engine::SaturatingAdd(stats.restarts, 1);
    ExecuteNonQuery("UPDATE LevelStats SET restarts = ? WHERE level_id = ?",
                    {stats.restarts, level_id});
}

void LocalDB::AddTimeSpent(int level_id, float timeSpent) {
    LevelStats stats = GetOrCreateLevelStats(level_id);
    if (stats.solved != 0) return;
    // Whole seconds per call, truncated toward zero. A negative or NaN span adds nothing and
    // the total stops at the 32-bit limit.
    if (!(timeSpent >= 1.0f)) return;
    // With time_spent 40 and a span of 12.9 the total is 52; the fraction is not carried over, so
    // calls of 0.9 add nothing however many there are. The sum is a double, capped before the
    // cast, because int addition could overflow and casting a value outside the int range is
    // undefined.
    const double total = static_cast<double>(stats.time_spent) + std::trunc(double{timeSpent});
    stats.time_spent = static_cast<int>(std::min(total, double{INT_MAX}));
    ExecuteNonQuery("UPDATE LevelStats SET time_spent = ? WHERE level_id = ?",
                    {stats.time_spent, level_id});
}

void LocalDB::UnlockLevel(int level_id) {
    Log::InfoParts("Unlock level:", level_id);
    LevelStats stats = GetOrCreateLevelStats(level_id);
    if (stats.unlocked > 0) return;
    stats.unlocked = 1;
    Log::InfoParts("update lvl:", stats.ToString());
    const char* sql = "UPDATE LevelStats SET unlocked = ? WHERE level_id = ?";
    Log::InfoParts("query:", sql);
    ExecuteNonQuery(sql, {1, level_id});
}

// Clearing solved also restarts the counting: DidRestartLevel and AddTimeSpent write again, and
// the next DidSolveLevel is treated as a first solve, which sets solved_times to 1.
void LocalDB::LockLevel(int level_id) {
    Log::InfoParts("lock level:", level_id);
    GetOrCreateLevelStats(level_id);
    ExecuteNonQuery(
        "UPDATE LevelStats SET unlocked = ?, solved = ?, time_spent = ?, restarts = ? "
        "WHERE level_id = ?",
        {0, 0, 0, 0, level_id});
}

void LocalDB::SetLevelStars(int level_id, int stars) {
    GetOrCreateLevelStats(level_id);
    ExecuteNonQuery("UPDATE LevelStats SET stars = ? WHERE level_id = ?", {stars, level_id});
}

void LocalDB::UnlockSolution(int level_id) {
    if (!GetLevelStats(level_id)) return;
    ExecuteNonQuery("UPDATE LevelStats SET solution_unlocked = ? WHERE level_id = ?",
                    {1, level_id});
}

std::optional<LocalDB::FirstLevel> LocalDB::FirstLevelOfStage(int stage_id) {
    // Ties in sort_order go to the lowest id. Only the id and one flag: the row itself would
    // carry the whole level through the sort.
    StatementReset done;
    try {
        SQLite::Statement& query = Prepared(
            "SELECT Level.id, LevelStats.unlocked FROM Level LEFT JOIN LevelStats ON "
            "LevelStats.level_id = Level.id WHERE Level.stage_id = ? AND Level.sort_order >= ? "
            "ORDER BY Level.sort_order ASC, Level.id ASC LIMIT 1");
        done.statement = &query;
        query.bind(1, stage_id);
        query.bind(2, 0);
        if (query.executeStep())
            return FirstLevel{query.getColumn(0).getInt(), query.getColumn(1).getInt() != 0};
    } catch (const std::exception& e) {
        Log::ErrorParts("MySQL error: ", e.what());
    }
    return std::nullopt;
}

void LocalDB::CheckUnlockStages(int playerScore) {
    for (const Stage& stage : GetStages()) {
        if (stage.required_score_to_unlock > playerScore) continue;
        const auto first = FirstLevelOfStage(stage.id);
        if (!first || first->unlocked) continue;
        Log::InfoParts("unlock first level in stage:", stage.id);
        UnlockLevel(first->id);
    }
}

bool LocalDB::IsStageLocked(int stage_id) {
    const auto first = FirstLevelOfStage(stage_id);
    return !first || !first->unlocked;
}

// The player's own levels are no part of the catalogue's counts.
int LocalDB::GetNumberOfSolvedLevels() {
    static const std::string sql =
        "SELECT COUNT(*) as levelSum FROM LevelStats INNER JOIN Level ON Level.id = "
        "LevelStats.level_id INNER JOIN Stage ON Stage.id=Level.stage_id WHERE Level.state = 2 "
        "AND Stage.state=2 AND solved=1 AND Level.id < " +
        std::to_string(kFirstOwnLevelId);
    return CountQuery(sql.c_str());
}

int LocalDB::GetNumberOfStageLevels() {
    static const std::string sql =
        "SELECT COUNT(*) as levelSum FROM Level INNER JOIN Stage ON Stage.id=Level.stage_id "
        "WHERE Level.state=2 AND Stage.state=2 AND Level.id < " +
        std::to_string(kFirstOwnLevelId);
    return CountQuery(sql.c_str());
}
