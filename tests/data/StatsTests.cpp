#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

class StatsTest : public DbTest {};

TEST_F(StatsTest, FirstSolveCountsOnceAndRaisesTheScore) {
    EXPECT_TRUE(db->DidSolveLevel(1001));
    auto stats = db->GetLevelStats(1001);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->solved, 1);
    EXPECT_EQ(stats->solved_times, 1);
    EXPECT_EQ(keeper.score, 1);
    // The stage check ran: stage 1 (threshold 0) has its first level unlocked.
    EXPECT_EQ(db->GetLevelStats(1000)->unlocked, 1);

    // Repeat solves return false but are still tallied: 1 + 2 gives solved_times 3, while the
    // score stays at 1.
    EXPECT_FALSE(db->DidSolveLevel(1001));
    EXPECT_FALSE(db->DidSolveLevel(1001));
    stats = db->GetLevelStats(1001);
    EXPECT_EQ(stats->solved, 1);
    EXPECT_EQ(stats->solved_times, 3);
    EXPECT_EQ(keeper.score, 1);
}

TEST_F(StatsTest, RestartsAndTimeCountOnlyBeforeTheFirstSolve) {
    db->DidRestartLevel(1002);
    db->DidRestartLevel(1002);
    // Each report is cut to whole seconds on its own: 2.9 adds 2 and every 0.9 adds 0. If
    // fractions were carried over, 2.9 + 2.7 would give 5. Negative and NaN times add nothing.
    db->AddTimeSpent(1002, 2.9f);
    for (int i = 0; i < 3; ++i) db->AddTimeSpent(1002, 0.9f);
    db->AddTimeSpent(1002, -4.0f);
    db->AddTimeSpent(1002, std::nanf(""));
    auto stats = db->GetLevelStats(1002);
    EXPECT_EQ(stats->restarts, 2);
    EXPECT_EQ(stats->time_spent, 2);

    // From here on the level is solved, so a further restart and 10 more seconds must leave both
    // numbers as they were.
    db->DidSolveLevel(1002);
    db->DidRestartLevel(1002);
    db->AddTimeSpent(1002, 10.0f);
    stats = db->GetLevelStats(1002);
    EXPECT_EQ(stats->restarts, 2);
    EXPECT_EQ(stats->time_spent, 2);
}

TEST_F(StatsTest, LookupNeverCreatesARowButEveryReportDoes) {
    // Asked twice because a row created by the first lookup would only show in the second.
    EXPECT_FALSE(db->GetLevelStats(1000));
    EXPECT_FALSE(db->GetLevelStats(1000));
    // Ids need not exist in the catalogue.
    const LevelStats created = db->GetOrCreateLevelStats(31337);
    EXPECT_EQ(created.level_id, 31337);
    EXPECT_EQ(created.unlocked, 0);
    ASSERT_TRUE(db->GetLevelStats(31337));
    EXPECT_EQ(db->GetLevelStats(31337)->solved, 0);
    EXPECT_EQ(created.ToString(), "[Level: Id=31337, unlocked=0 solved=0]");
}

TEST_F(StatsTest, UnlockingAnUnlockedLevelWritesNothing) {
    db->UnlockLevel(1002);
    EXPECT_EQ(db->GetLevelStats(1002)->unlocked, 1);
    // Capture starts after the first unlock, so that call's statement cannot be mistaken for one
    // from the second.
    engine::LogCapture log;
    db->UnlockLevel(1002);
    EXPECT_TRUE(log.Contains("Unlock level:1002"));
    EXPECT_FALSE(log.Contains("query:"));
    EXPECT_FALSE(log.Contains("update lvl:"));
}

TEST_F(StatsTest, UnlockLogsTheRecordAndTheStatement) {
    engine::LogCapture log;
    db->UnlockLevel(2001);
    EXPECT_TRUE(log.Contains("update lvl:[Level: Id=2001, unlocked=1 solved=0]")) << log.Text();
    EXPECT_EQ(log.Count("query:"), 1);
}

TEST_F(StatsTest, StageUnlocksExactlyAtItsThreshold) {
    // Stage 2 needs a score of 2, stage 3 a score of 4.
    db->CheckUnlockStages(1);
    // A score of 1 is one short and 2 is enough, so the threshold itself counts as reached.
    EXPECT_TRUE(db->IsStageLocked(2));
    db->CheckUnlockStages(2);
    EXPECT_FALSE(db->IsStageLocked(2));
    EXPECT_EQ(db->GetLevelStats(2000)->unlocked, 1);
    EXPECT_TRUE(db->IsStageLocked(3));

    // Reached through solves: the fourth first-time solve opens stage 3 at its lowest
    // sort_order, not its lowest id.
    keeper.score = 3;
    // This solve lifts the score from 3 to 4 and runs the stage check within the same call.
    db->DidSolveLevel(1000);
    EXPECT_FALSE(db->IsStageLocked(3));
    EXPECT_EQ(db->GetLevelStats(3005)->unlocked, 1);
    EXPECT_FALSE(db->GetLevelStats(3001));
}

TEST_F(StatsTest, StageWithoutAPossibleFirstLevelStaysLocked) {
    db->UpdateStage(Stage{6, "Empty", "2026-01-01 00:00:00", 2, 0, "", 0});
    db->CheckUnlockStages(1000);
    EXPECT_TRUE(db->IsStageLocked(5)) << "only negative sort orders";
    EXPECT_TRUE(db->IsStageLocked(6)) << "no levels";
    EXPECT_FALSE(db->GetLevelStats(5000));
    EXPECT_FALSE(db->GetLevelStats(5001));
    EXPECT_TRUE(db->IsStageLocked(424242));
}

TEST_F(StatsTest, HiddenLevelCanBeAStagesFirstLevel) {
    db->UpdateLevel(3005, 3, 0, 0, "2026-01-01 00:00:00", 1, "{}", 1);
    db->CheckUnlockStages(4);
    EXPECT_EQ(db->GetLevelStats(3005)->unlocked, 1);
    EXPECT_FALSE(db->IsStageLocked(3));
}

TEST_F(StatsTest, LockLevelClearsProgressSoTheNextSolveIsAFirstOneAgain) {
    // Restart and time must be reported before the solve, since a solved level ignores them and
    // the later zeros would prove nothing.
    db->DidRestartLevel(1001);
    db->AddTimeSpent(1001, 5.0f);
    db->DidSolveLevel(1001);
    db->SetLevelStars(1001, 3);
    db->UnlockSolution(1001);
    db->UnlockLevel(1001);
    const int score = keeper.score;

    // Both records are copied by value, so locking the level cannot alter the first one.
    const LevelStats before = *db->GetLevelStats(1001);
    db->LockLevel(1001);
    const LevelStats after = *db->GetLevelStats(1001);
    EXPECT_EQ(after.unlocked, 0);
    EXPECT_EQ(after.solved, 0);
    EXPECT_EQ(after.time_spent, 0);
    EXPECT_EQ(after.restarts, 0);
    EXPECT_EQ(after.solved_times, before.solved_times);
    EXPECT_EQ(after.stars, 3);
    EXPECT_EQ(after.solution_unlocked, 1);

    // With solved back at 0 the same level scores again, so locking and solving it once more adds
    // a second point.
    EXPECT_TRUE(db->DidSolveLevel(1001));
    EXPECT_EQ(keeper.score, score + 1);
}

TEST_F(StatsTest, StarsAndSolutionUnlock) {
    db->UnlockSolution(1002);
    EXPECT_FALSE(db->GetLevelStats(1002)) << "no row, nothing changes";
    db->SetLevelStars(1002, 2);
    EXPECT_EQ(db->GetLevelStats(1002)->stars, 2);
    db->UnlockSolution(1002);
    EXPECT_EQ(db->GetLevelStats(1002)->solution_unlocked, 1);
}

TEST_F(StatsTest, CountsTakeOnlyLiveLevelsOfLiveStages) {
    // Live levels in live stages: 3 in stage 1, 2 in stage 2, 3 in stage 3, 2 in stage 5.
    EXPECT_EQ(db->GetNumberOfStageLevels(), 10);
    EXPECT_EQ(db->GetNumberOfSolvedLevels(), 0);
    for (int id : {1000, 3001, 4000, 1150, 9100, 5000}) db->DidSolveLevel(id);
    EXPECT_EQ(db->GetNumberOfSolvedLevels(), 2) << "1000 and 5000; the others are not counted";
    EXPECT_EQ(db->NextStageWillBeUnlocked(), 0);
}

// Counters at the end of their range (an edited or damaged file) stay there instead of
// wrapping round to negative values.
TEST_F(StatsTest, StoredCountersAtTheirLimitStayThere) {
    db->DidSolveLevel(1001);
    db->GetOrCreateLevelStats(1002);
    ASSERT_TRUE(db->ExecuteNonQuery("UPDATE LevelStats SET solved_times = ? WHERE level_id = ?",
                                    {INT_MAX, 1001}));
    ASSERT_TRUE(db->ExecuteNonQuery("UPDATE LevelStats SET restarts = ? WHERE level_id = ?",
                                    {INT_MAX, 1002}));
    db->DidSolveLevel(1001);
    db->DidRestartLevel(1002);
    EXPECT_EQ(db->GetLevelStats(1001)->solved_times, INT_MAX);
    EXPECT_EQ(db->GetLevelStats(1002)->restarts, INT_MAX);
}

// Another connection holding the file (a backup, a second reader) once made solves fail at
// once with "database is locked": the write waits for it, and is tried again after a wait
// that ran out.
TEST_F(StatsTest, SolveWaitsForALockHeldElsewhereAndIsTriedAgain) {
    for (const int timeoutMs : {LocalDB::kBusyTimeoutMs, 200}) {
        SCOPED_TRACE(timeoutMs);
        db->SetBusyTimeout(timeoutMs);
        const int level = timeoutMs == 200 ? 1002 : 1001;
        db->GetOrCreateLevelStats(level);
        SQLite::Database other(WritablePath(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        // Held past one wait of 200 ms but within the tries: the write lands either way.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.exec("COMMIT");
        });
        const bool first = db->DidSolveLevel(level);
        release.join();
        EXPECT_TRUE(first);
        EXPECT_EQ(db->GetLevelStats(level)->solved, 1);
    }
    EXPECT_EQ(keeper.score, 2);
}

TEST_F(StatsTest, SolveWithoutScoreKeeperStillRecords) {
    // Without a keeper the scoring step is skipped and logged, but the solve is still stored and
    // reported as a first one.
    db->SetScoreKeeper(nullptr);
    engine::LogCapture log;
    EXPECT_TRUE(db->DidSolveLevel(1000));
    EXPECT_EQ(db->GetLevelStats(1000)->solved, 1);
    EXPECT_TRUE(log.Contains("no score keeper"));
}

// What a second connection (a backup, another process) sees of the player's statistics.
int SolvedSeenElsewhere(const std::string& path, int level_id) {
    SQLite::Database other(path, SQLite::OPEN_READONLY);
    SQLite::Statement q(other, "SELECT solved FROM LevelStats WHERE level_id = ?");
    q.bind(1, level_id);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

// A level's completion writes several rows: inside a batch they reach the file together when
// it ends, not one sync each, and nothing of them is seen before.
TEST_F(StatsTest, WritesOfABatchReachTheFileTogetherWhenItEnds) {
    db->DidSolveLevel(1001);  // already solved: the next solve is no first one
    {
        const LocalDB::WriteBatch batch(*db);
        db->AddTimeSpent(1002, 3.0f);
        db->DidSolveLevel(1001);
        db->SetLevelStars(1001, 2);
        db->UnlockLevel(1002);
        EXPECT_EQ(db->GetLevelStats(1001)->stars, 2);  // this connection reads its own writes
        SQLite::Database other(WritablePath(), SQLite::OPEN_READONLY);
        SQLite::Statement q(other, "SELECT stars, solved_times FROM LevelStats WHERE level_id = ?");
        q.bind(1, 1001);
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(q.getColumn(0).getInt(), 0);
        EXPECT_EQ(q.getColumn(1).getInt(), 1);
    }
    db.reset();
    db = OpenDb();
    EXPECT_EQ(db->GetLevelStats(1001)->stars, 2);
    EXPECT_EQ(db->GetLevelStats(1001)->solved_times, 2);
    EXPECT_EQ(db->GetLevelStats(1002)->time_spent, 3);
    EXPECT_EQ(db->GetLevelStats(1002)->unlocked, 1);
}

// The score lives in another store: a first solve inside a batch is on the file before the
// score keeper raises the score, so that a kill in between leaves the score short, never the
// solve missing from a raised score.
TEST_F(StatsTest, FirstSolveInABatchIsCommittedBeforeTheScoreRises) {
    class CheckingKeeper : public IScoreKeeper {
      public:
        std::string path;
        int seen = -2;
        int LevelSolved() override {
            seen = SolvedSeenElsewhere(path, 1001);
            return 1;
        }
    } checking;
    checking.path = WritablePath();
    db->SetScoreKeeper(&checking);
    {
        const LocalDB::WriteBatch batch(*db);
        db->AddTimeSpent(1001, 2.0f);
        EXPECT_TRUE(db->DidSolveLevel(1001));
        db->SetLevelStars(1001, 3);
    }
    EXPECT_EQ(checking.seen, 1);
    EXPECT_EQ(SolvedSeenElsewhere(WritablePath(), 1001), 1);
    EXPECT_EQ(db->GetLevelStats(1001)->stars, 3);
    db->SetScoreKeeper(&keeper);
}

}  // namespace
