/*
 * Checks the level catalogue through one database object: listings, the next level, names, reading
 * a level with its solution, and the calls that write rows. Tests that need other rows change them
 * first and read them back through the same db, and the expected ids depend on the rows the
 * fixture supplies. Reading a level parses its stored text, puts in the solution row if there is
 * one, and turns to level 1000 and then to an empty level when the text cannot be used. LogCapture
 * is created shortly before the calls it has to judge, so that Count holds only their messages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

class CatalogueTest : public DbTest {};

// Keeps the order of the rows, so comparing two id lists checks membership and order together.
std::vector<int> Ids(const std::vector<Level>& levels) {
    std::vector<int> ids;
    for (const Level& l : levels) ids.push_back(l.id);
    return ids;
}

TEST_F(CatalogueTest, ListingsHoldLiveRowsInOrder) {
    std::vector<int> stageIds;
    for (const Stage& s : db->GetStages()) stageIds.push_back(s.id);
    // Stage 4 is missing because it is hidden; its row is still there, as the lookup further down
    // shows.
    EXPECT_EQ(stageIds, (std::vector<int>{1, 2, 3, 5}));

    EXPECT_EQ(Ids(db->GetStageLevels(1)), (std::vector<int>{1000, 1001, 1002}));
    // The ids are not ascending, so the listing is not simply ordered by id; hidden 3001 is left
    // out.
    EXPECT_EQ(Ids(db->GetStageLevels(3)), (std::vector<int>{3005, 3002, 3003}));
    EXPECT_EQ(Ids(db->GetStageLevels(5)), (std::vector<int>{5001, 5000}));
    // A hidden stage still lists its live levels when it is asked for by number.
    EXPECT_EQ(Ids(db->GetStageLevels(4)), (std::vector<int>{4000}));
    EXPECT_TRUE(db->GetStageLevels(99).empty());
    // The ids alone come in the same order, hidden rows left out alike.
    for (const int stage : {1, 3, 4, 5, 99})
        EXPECT_EQ(db->GetStageLevelIds(stage), Ids(db->GetStageLevels(stage))) << stage;
    // The running order: live stages by id, each listed as above; a hidden stage's live level
    // (4000) has no place in it.
    std::vector<int> running;
    for (const Stage& s : db->GetStages())
        for (const Level& l : db->GetStageLevels(s.id)) running.push_back(l.id);
    EXPECT_EQ(db->GetLiveLevelIds(), running);
    EXPECT_EQ(std::count(running.begin(), running.end(), 4000), 0);
    EXPECT_EQ(std::vector<int>(running.end() - 5, running.end()),
              (std::vector<int>{3005, 3002, 3003, 5001, 5000}));

    // Single-row lookups return hidden rows too.
    EXPECT_EQ(db->GetStageForID(4)->state, 1);
    EXPECT_EQ(db->GetLevelForID(3001)->state, 1);
    EXPECT_FALSE(db->GetLevelForID(424242));
    EXPECT_FALSE(db->GetStageForID(0));
}

// The stage screen's listing: the rows of GetStageLevels in their order without leveldata, each
// with its statistics row exactly as GetLevelStats reads it, and none where there is no row.
TEST_F(CatalogueTest, StageListingCarriesEachRowAndItsStatistics) {
    // Gives 1001 stars and a solve and leaves 1002 without a statistics row, so the loop meets
    // both cases.
    db->UnlockLevel(1000);
    db->SetLevelStars(1001, 2);
    db->DidSolveLevel(1001);
    db->UnlockLevel(3003);
    for (const int stage : {1, 3, 4, 5, 99}) {
        const std::vector<Level> full = db->GetStageLevels(stage);
        const std::vector<LocalDB::ListedLevel> listed = db->GetStageListing(stage);
        ASSERT_EQ(listed.size(), full.size()) << stage;
        for (size_t i = 0; i < full.size(); ++i) {
            const Level& a = listed[i].level;
            const Level& b = full[i];
            EXPECT_EQ(a.id, b.id) << stage;
            EXPECT_EQ(a.stage_id, b.stage_id) << b.id;
            EXPECT_EQ(a.sort_order, b.sort_order) << b.id;
            EXPECT_EQ(a.creator, b.creator) << b.id;
            EXPECT_EQ(a.last_change, b.last_change) << b.id;
            EXPECT_EQ(a.state, b.state) << b.id;
            EXPECT_EQ(a.uploaded, b.uploaded) << b.id;
            EXPECT_TRUE(a.leveldata.empty()) << b.id;
            const auto stats = db->GetLevelStats(b.id);
            ASSERT_EQ(listed[i].stats.has_value(), stats.has_value()) << b.id;
            if (!stats) continue;
            EXPECT_EQ(listed[i].stats->ToString(), stats->ToString()) << b.id;
            EXPECT_EQ(listed[i].stats->stars, stats->stars) << b.id;
            EXPECT_EQ(listed[i].stats->solved_times, stats->solved_times) << b.id;
            EXPECT_EQ(listed[i].stats->level_id, b.id);
        }
    }
    const auto listed = db->GetStageListing(1);
    ASSERT_EQ(listed.size(), 3u);
    // Fixed values as well: the loop only compares two reads with each other, and would miss an
    // error shared by both.
    EXPECT_EQ(listed[1].stats->stars, 2);
    EXPECT_EQ(listed[1].stats->solved, 1);
    EXPECT_FALSE(listed[2].stats);
}

TEST_F(CatalogueTest, StageOfALevel) {
    // 0 means no stage, for hidden 3001 as for unknown 424242. Level 4000 keeps its stage 4
    // although that stage is hidden.
    const std::pair<int, int> cases[] = {{1000, 1}, {3005, 3}, {4000, 4},
                                         {3001, 0}, {1150, 0}, {424242, 0}};
    for (auto [level, stage] : cases) EXPECT_EQ(db->GetStageIDforLevel(level), stage) << level;
}

// One question to FindNextLevelIDInStage; an expected 0 means there is no next level.
struct NextCase {
    int level;
    bool checkNextStage;
    int expected;
};

// Before anything is unlocked every later stage is locked.
TEST_F(CatalogueTest, NextLevelInRunningOrder) {
    // A hidden level can still be the starting point: 3001 leads to 3002, though no listing shows
    // 3001 itself.
    const NextCase cases[] = {
        {1000, false, 1001}, {1001, true, 1002},  {1002, false, 0},  {1002, true, 0},
        {3005, false, 3002}, {3001, false, 3002}, {3003, false, 0},  {5001, false, 5000},
        {5000, true, 0},     {1150, true, 0},     {424242, true, 0}, {4000, false, 0},
    };
    for (const NextCase& c : cases) {
        EXPECT_EQ(db->FindNextLevelIDInStage(c.level, c.checkNextStage), c.expected)
            << c.level << (c.checkNextStage ? " with" : " without") << " next stage";
    }
}

TEST_F(CatalogueTest, NextLevelPastTheStageEndIsTheFirstOfTheNextUnlockedStage) {
    // Unlocking the first level of a stage opens the stage. Locked stages are passed over, so from
    // 1002 the search skips stage 2 and lands on 3005.
    db->UnlockLevel(3005);
    EXPECT_EQ(db->FindNextLevelIDInStage(1002, true), 3005) << "stage 2 is still locked";
    db->UnlockLevel(2000);
    EXPECT_EQ(db->FindNextLevelIDInStage(1002, true), 2000);
    EXPECT_EQ(db->FindNextLevelIDInStage(1002, false), 0);
    EXPECT_EQ(db->FindNextLevelIDInStage(2001, true), 3005);
    // Stage 5 has no level that can be its first, so it never unlocks.
    EXPECT_EQ(db->FindNextLevelIDInStage(3003, true), 0);
}

TEST_F(CatalogueTest, LevelNames) {
    // The second number is the place in the listing and not part of the id: 3005 is listed first
    // in stage 3, so it is 3-1. Levels without a place are named by id.
    const std::pair<int, const char*> cases[] = {
        {1000, "Level 1-1"},      {1002, "Level 1-3"},      {3005, "Level 3-1"},
        {3002, "Level 3-2"},      {3003, "Level 3-3"},      {5001, "Level 5-1"},
        {3001, "Level ID: 3001"}, {1150, "Level ID: 1150"}, {424242, "Level ID: 424242"},
    };
    for (auto [level, name] : cases) {
        EXPECT_EQ(db->GetNameOfLevel(level), name) << level;
        // The place is the name without its word, and nothing for a level in no stage.
        const std::string place = db->GetPlaceOfLevel(level);
        EXPECT_EQ(place, name[6] == 'I' ? "" : std::string(name).substr(6)) << level;
    }
}

TEST_F(CatalogueTest, LevelNameUsesTheLanguageInUse) {
    LocalizationManager manager;
    manager.Start(db.get(), {"fr_FR"});
    EXPECT_EQ(db->GetNameOfLevel(3002), "Niveau 3-2");
}

// Returns a value, so it can use EXPECT but not ASSERT: a text that fails to parse marks the test
// failed and the level is still returned.
LevelData ReadLevel(const std::string& json) {
    LevelData level;
    EXPECT_TRUE(RecordJson::FromJson(json, &level));
    return level;
}

TEST_F(CatalogueTest, LevelDataComesWithTheSolutionOfItsRow) {
    const LevelData level = db->GetLevelDataForID(1000);
    EXPECT_EQ(level.level_id, 1000);
    ASSERT_EQ(level.solution.sectionList.size(), 1u);
    EXPECT_EQ(level.solution.sectionList[0].dragList.size(), 2u);

    // The solution row replaces the one embedded in the level text.
    const LevelData withRow = db->GetLevelDataForID(1001);
    ASSERT_EQ(withRow.solution.sectionList.size(), 1u);
    EXPECT_EQ(withRow.solution.sectionList[0].dragList,
              (std::vector<DragPos>{DragPos(2, 2), DragPos(3, 3)}));

    // Without a row the embedded one stays.
    LevelData embedded = ReadLevel(db->GetLevelForID(1002)->leveldata);
    embedded.solution.sectionList.push_back(SolutionSection{{}, {DragPos(9, 9)}});
    // Level 1002 has no solution row, so the solution written into its text is the one that must
    // come back.
    db->UpdateLevelData(1002, RecordJson::ToJson(embedded), 0);
    EXPECT_EQ(db->GetLevelDataForID(1002).solution, embedded.solution);
}

TEST_F(CatalogueTest, UnknownLevelFallsBackToLevel1000WithItsSolution) {
    engine::LogCapture log;
    const LevelData level = db->GetLevelDataForID(424242);
    EXPECT_EQ(level, db->GetLevelDataForID(1000));
    // The fallback keeps its own id, so a caller sees 1000 and not the number it asked for.
    EXPECT_EQ(level.level_id, 1000);
    EXPECT_FALSE(level.solution.IsEmpty());
    EXPECT_TRUE(log.Contains("GetLevelDataForID=424242"));
    EXPECT_TRUE(log.Contains("problem, level not found:424242"));
}

TEST_F(CatalogueTest, LevelTextWithoutIdTakesTheRequestedOne) {
    // A level_id of 0 counts as none, just like a text without the field.
    for (const char* text : {R"({"ballItems":[{}],"level_id":0})", R"({"ballItems":[{}]})"}) {
        db->UpdateLevelData(1002, text, 0);
        EXPECT_EQ(db->GetLevelDataForID(1002).level_id, 1002) << text;
    }
    engine::LogCapture log;
    db->UpdateLevelData(1002, R"({"level_id":555})", 0);
    // A different id in the text wins over the requested one and is only logged, requested id
    // first.
    EXPECT_EQ(db->GetLevelDataForID(1002).level_id, 555);
    EXPECT_TRUE(log.Contains("level_id mismatch:1002 555"));
}

TEST_F(CatalogueTest, BrokenLevelTextFallsBackToLevel1000ThenToAnEmptyLevel) {
    const LevelData first = db->GetLevelDataForID(1000);
    db->UpdateLevelData(1002, "{\"ballItems\": [", 0);
    engine::LogCapture log;
    EXPECT_EQ(db->GetLevelDataForID(1002), first);
    EXPECT_EQ(log.Count("level 1002"), 1) << log.Text();

    // Now the fallback fails too: type holds a word here, where another record below gives a
    // number. The result has no balls but does have the default soil.
    db->UpdateLevelData(1000, R"({"obstacles":[{"type":"Wall"}]})", 0);
    const LevelData empty = db->GetLevelDataForID(1002);
    EXPECT_TRUE(empty.ballItems.empty());
    EXPECT_EQ(empty.soilItems, LevelData::DefaultSoilItems());
    EXPECT_TRUE(log.Contains("level 1000"));

    // A missing level whose fallback is broken ends the same way.
    EXPECT_TRUE(db->GetLevelDataForID(424242).ballItems.empty());
}

TEST_F(CatalogueTest, LevelsBeyondTheRecordLimitsFallBackToLevel1000) {
    const LevelData first = db->GetLevelDataForID(1000);
    std::string balls;
    for (int i = 0; i < 10000; ++i) balls += std::string(i ? "," : "") + R"({"ballColor":0})";
    // Each record is well-formed JSON, yet goes too far in one respect: 10000 balls, a coordinate
    // of 1e20, or a drag position at the ends of the 32-bit range.
    const std::string records[] = {
        R"({"ballItems":[)" + balls + "]}",
        R"({"obstacles":[{"type":4,"pos":{"x":1e20,"y":40}}]})",
        R"({"solution":{"sectionList":[{"dragList":[{"x":2147483647,"y":-2147483648}]}]}})",
    };
    for (const std::string& record : records) {
        // Cut to 60 characters because the first record alone has about 160,000.
        SCOPED_TRACE(record.substr(0, 60));
        db->UpdateLevelData(1002, record, 0);
        engine::LogCapture log;
        EXPECT_EQ(db->GetLevelDataForID(1002), first);
        EXPECT_EQ(log.Count("level 1002"), 1) << log.Text();
    }
}

TEST_F(CatalogueTest, BrokenSolutionTextLeavesTheLevelWithoutSolution) {
    db->UpdateSolution(1001, "[not a solution", "2026-01-01 00:00:00", 0);
    engine::LogCapture log;
    const LevelData level = db->GetLevelDataForID(1001);
    // An empty solution also tells that the level is not the fallback, since level 1000 comes with
    // one.
    EXPECT_TRUE(level.solution.IsEmpty()) << "neither the broken row nor the embedded copy";
    EXPECT_EQ(level.ballItems.size(), 1u);
    EXPECT_EQ(log.Count("solution of level 1001"), 1) << log.Text();
}

TEST_F(CatalogueTest, EveryCallBuildsAFreshDescription) {
    LevelData first = db->GetLevelDataForID(1000);
    // Clears the first result to see that the next read shares nothing with it, which matters
    // because parsed levels are reused.
    first.ballItems.clear();
    first.solution.sectionList.clear();
    const LevelData second = db->GetLevelDataForID(1000);
    EXPECT_EQ(second.ballItems.size(), 1u);
    EXPECT_FALSE(second.solution.IsEmpty());
}

// Reading a level again reuses what was parsed, but only while its stored texts are unchanged:
// a rewrite that keeps last_change, a changed solution row, and broken text all read fresh.
TEST_F(CatalogueTest, ReadingAgainFollowsEveryRewriteOfTheRows) {
    const LevelData first = db->GetLevelDataForID(1001);
    EXPECT_EQ(db->GetLevelDataForID(1001), first);

    LevelData moved = first;
    moved.ballItems[0].startPos = engine::Vec2{7, 33};
    moved.solution = Solution{};
    db->UpdateLevelData(1001, RecordJson::ToJson(moved), 0);  // last_change stays
    EXPECT_EQ(db->GetLevelDataForID(1001).ballItems[0].startPos, (engine::Vec2{7, 33}));

    Solution other;
    other.sectionList.push_back(SolutionSection{{}, {DragPos(5, 6)}});
    // Passes the last_change the row already has, so the changed text alone must be noticed;
    // comparing dates only would give back the old solution.
    db->UpdateSolution(1001, RecordJson::ToJson(other), db->GetLevelSolution(1001)->last_change, 0);
    EXPECT_EQ(db->GetLevelDataForID(1001).solution, other);

    db->UpdateLevelData(1001, "{\"ballItems\": [", 0);
    engine::LogCapture log;
    db->GetLevelDataForID(1001);
    db->GetLevelDataForID(1001);
    EXPECT_EQ(log.Count("level 1001"), 2) << "each read of broken text reports it";
}

TEST_F(CatalogueTest, UpdateLevelDataOfAMissingLevelChangesNothing) {
    engine::LogCapture log;
    db->UpdateLevelData(777, "{}", 0);
    EXPECT_FALSE(db->GetLevelForID(777));
    EXPECT_TRUE(log.Contains("UpdateLevel 777 was not in db"));
}

TEST_F(CatalogueTest, UpdateLevelInsertsAsUploadedAndUpdatesEveryColumn) {
    // The last argument is 0 in both calls, yet a new row is stored with uploaded 1 and only the
    // update stores 0.
    db->UpdateLevel(777, 2, 7.5f, 12, "2026-05-05 05:05:05", 1, "{\"level_id\":777}", 0);
    auto inserted = db->GetLevelForID(777);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->uploaded, 1);
    EXPECT_EQ(inserted->stage_id, 2);
    EXPECT_EQ(inserted->sort_order, 7.5f);
    EXPECT_EQ(inserted->creator, 12);
    EXPECT_EQ(inserted->state, 1);

    db->UpdateLevel(777, 3, -1.25f, 13, "2026-06-06 06:06:06", 2, "{}", 0);
    auto updated = db->GetLevelForID(777);
    EXPECT_EQ(updated->stage_id, 3);
    EXPECT_EQ(updated->sort_order, -1.25f);
    EXPECT_EQ(updated->creator, 13);
    EXPECT_EQ(updated->last_change, "2026-06-06 06:06:06");
    EXPECT_EQ(updated->state, 2);
    EXPECT_EQ(updated->leveldata, "{}");
    EXPECT_EQ(updated->uploaded, 0);
}

TEST_F(CatalogueTest, InsertNewLevelTakesTheCreatorFromTheUserId) {
    // The whole text must be a number: 7x gives 0 and not 7, while a negative id is kept.
    const std::pair<const char*, int> cases[] = {{"42", 42}, {"abc", 0}, {"7x", 0}, {"-3", -3}};
    int id = 7000;
    for (auto [user, creator] : cases) {
        db->user_id = user;
        db->InsertNewLevel(id, 2, 4.0f, 1);
        const auto level = db->GetLevelForID(id);
        ASSERT_TRUE(level) << user;
        EXPECT_EQ(level->creator, creator) << user;
        EXPECT_EQ(level->uploaded, 0);
        EXPECT_EQ(level->last_change, "");
        EXPECT_EQ(level->leveldata, "");
        ++id;
    }
}

TEST_F(CatalogueTest, UpdateStageAndUpdateSolutionInsertOrUpdate) {
    // State and theme_index are 2 and 1 here and 1 and 2 in the second call, so a mix-up of the
    // two columns would show.
    db->UpdateStage(Stage{9, "New", "2026-01-09 00:00:00", 2, 1, "data", 11});
    auto stage = db->GetStageForID(9);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->required_score_to_unlock, 11);
    db->UpdateStage(Stage{9, "Newer", "2026-01-10 00:00:00", 1, 2, "more", 12});
    stage = db->GetStageForID(9);
    EXPECT_EQ(stage->title, "Newer");
    EXPECT_EQ(stage->state, 1);
    EXPECT_EQ(stage->theme_index, 2);
    EXPECT_EQ(stage->stagedata, "more");
    EXPECT_EQ(stage->required_score_to_unlock, 12);

    // Level 1002 starts without a solution row, so this call inserts and the next one updates.
    // Here uploaded is stored as given both times.
    db->UpdateSolution(1002, "{}", "a", 0);
    EXPECT_EQ(db->GetLevelSolution(1002)->uploaded, 0);
    db->UpdateSolution(1002, R"({"sectionList":[]})", "b", 1);
    const auto row = db->GetLevelSolution(1002);
    EXPECT_EQ(row->solution, R"({"sectionList":[]})");
    EXPECT_EQ(row->last_change, "b");
    EXPECT_EQ(row->uploaded, 1);
}

}  // namespace
