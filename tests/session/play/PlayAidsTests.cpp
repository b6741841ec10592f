// Stars of a solve and the hints they earn, undo of the last stroke, the lost-level prompt,
// the first level's hand and the vibration patterns, through the real engine.
#include <gtest/gtest.h>

#include <climits>

#include "actors/BallScript.h"
#include "actors/BombScript.h"
#include "actors/Layers.h"
#include "actors/SolutionScript.h"
#include "data/LocalizationManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Preferences.h"
#include "game/AutoplayBot.h"
#include "game/GameHaptics.h"
#include "support/GameSettings.h"
#include "support/PrefabManager.h"
#include "terrain/Poly.h"
#include "tests/session/play/GameTestSupport.h"

using namespace gametest;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kStars = 9301;
constexpr int kOneBall = 9302;

class PlayAidsTest : public GameFixture {
  protected:
    // The vibrate setting and the haptics backend are static and outlive the session, so they are
    // put back here. gtest runs TearDown after a failed ASSERT too, which keeps one test's
    // settings out of the next.
    void TearDown() override {
        GameSettings::vibrateOn = true;
        engine::Haptics::SetBackend(nullptr);
        GameFixture::TearDown();
    }
    BallScript* Ball(int k = 0) { return LevelComponents<BallScript>().at(k); }
    // True when the level is completed within `seconds` of play, false when the time runs out
    // first.
    bool Solve(float seconds = 20) {
        return session->RunUntil([&] { return session->levelCompleted(); }, seconds);
    }
    // The straight dig from the ball of one_ball / stars down to just above its basket.
    void DigDown() { session->Stroke({{20, 58}, {20, 11}}); }
};

// ---- stars ----

TEST_F(PlayAidsTest, SolveCountsTheStarsOnTheWayAndKeepsTheBest) {
    StartGame({{kStars, FixtureLevel("stars")}});
    session->EnterLevel(kStars);
    EXPECT_EQ(gm().StarsAvailable(), 3);
    DigDown();
    ASSERT_TRUE(Solve());
    EXPECT_EQ(gm().attempt.starsCollected, 2) << "two of the three stars lie on the way down";
    EXPECT_EQ(gm().lastSolveStars, 2);
    EXPECT_EQ(gm().lastSolveNewStars, 2);
    EXPECT_EQ(gm().localDB->GetLevelStats(kStars)->stars, 2);

    // A better earlier solve stays: a later one with fewer stars changes nothing.
    gm().localDB->SetLevelStars(kStars, 3);
    session->EnterLevel(kStars);
    DigDown();
    ASSERT_TRUE(session->RunUntil([&] { return gm().attempt.ballsLeft == 0; }, 20));
    // The later run still reports its own 2 stars. Against the stored 3 that makes no new ones,
    // and the stored 3 is kept.
    EXPECT_EQ(gm().lastSolveStars, 2);
    EXPECT_EQ(gm().lastSolveNewStars, 0);
    EXPECT_EQ(gm().localDB->GetLevelStats(kStars)->stars, 3);
    EXPECT_EQ(gm().localDB->GetLevelStats(kStars)->solved_times, 2) << "statistics as before";
}

// A stored rating of -900 once made a solve of a three-star level worth 900 new stars, and
// with them 100 hints; counters at the end of their range once wrapped round.
TEST_F(PlayAidsTest, HostileStoredStarsAndCountersGrantNothingAndNeverWrap) {
    StartGame({{kStars, FixtureLevel("stars")}});
    engine::Preferences& prefs = engine::Preferences::Shared();
    gm().localDB->SetLevelStars(kStars, -900);
    session->EnterLevel(kStars);
    const int credits = gm().playerData->solutions;
    DigDown();
    ASSERT_TRUE(Solve());
    // The stored -900 counts as 0, so the solve brings 2 - 0 = 2 new stars and not 902.
    EXPECT_EQ(gm().lastSolveNewStars, 2);
    EXPECT_EQ(gm().localDB->GetLevelStats(kStars)->stars, 2);
    // Two new stars on a fresh count stay below nine, so no hint is due.
    EXPECT_EQ(gm().playerData->solutions, credits);
    // Above the level's own stars: nothing is new.
    gm().localDB->SetLevelStars(kStars, 900);
    session->EnterLevel(kStars);
    DigDown();
    ASSERT_TRUE(session->RunUntil([&] { return gm().attempt.ballsLeft == 0; }, 20));
    // 2 stars against a stored 900 would be -898; the count of new stars stops at 0.
    EXPECT_EQ(gm().lastSolveNewStars, 0);

    struct Case {
        // A negative count is taken as 0: -900 with 2 new stars ends at 2, and INT_MIN with 9 ends
        // at 9 and earns one hint. INT_MAX - 1 is 2147483646, itself a multiple of nine. Adding 5
        // stops at INT_MAX, one further, so no new multiple is reached and no hint is given.
        int earnedBefore, newStars, hints, earnedAfter;
    } cases[] = {{-900, 2, 0, 2}, {INT_MAX - 1, 5, 0, INT_MAX}, {INT_MIN, 9, 1, 9}};
    for (const Case& c : cases) {
        prefs.SetInt("starsEarned", c.earnedBefore);
        const int before = gm().playerData->solutions;
        gm().AwardNewStars(c.newStars);
        EXPECT_EQ(gm().playerData->solutions - before, c.hints) << c.earnedBefore;
        EXPECT_EQ(prefs.GetInt("starsEarned", 0), c.earnedAfter) << c.earnedBefore;
    }
    gm().playerData->SetScore(INT_MAX);
    // The score is already at the top of its range, so one more solve has to leave it there.
    EXPECT_EQ(gm().playerData->LevelSolved(), INT_MAX);
    // Two calls, so that the second begins with the balance at its limit whatever the player held
    // before the first.
    gm().playerData->AddSolutions(INT_MAX);
    gm().playerData->AddSolutions(INT_MAX);
    EXPECT_EQ(gm().playerData->solutions, INT_MAX);
    // The stored value is checked as well as the one in memory, since a wrapped number on disk
    // would come back at the next start.
    EXPECT_EQ(prefs.GetInt("solutions", 0), INT_MAX);
}

TEST_F(PlayAidsTest, StarsOfAHintReplayDoNotCount) {
    StartGame({{kStars, FixtureLevel("stars")}});
    session->EnterLevel(kStars);
    // Read before the hint is tapped, because the tap itself costs one credit.
    const int credits = gm().playerData->solutions;
    gm().HintButtonTapped();
    ASSERT_TRUE(gm().replay.isShowingSolution);
    // The autoplay traces the drags of the hint's solution, so the balls take stars without the
    // player having found the way.
    session->StartAutoplay();
    ASSERT_TRUE(Solve(30));
    EXPECT_EQ(gm().attempt.starsCollected, 2) << "the balls did take the stars";
    EXPECT_EQ(gm().lastSolveStars, 0);
    auto stats = gm().localDB->GetLevelStats(kStars);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->stars, 0);
    EXPECT_EQ(stats->solved, 1) << "the solve itself counts as before";
    // One credit paid for the hint and none earned by the solve it showed.
    EXPECT_EQ(gm().playerData->solutions, credits - 1);
}

TEST_F(PlayAidsTest, EveryNinthNewStarEarnsOneHint) {
    StartGame({{kStars, FixtureLevel("stars")}});
    session->EnterLevel(kStars);
    engine::Preferences& prefs = engine::Preferences::Shared();
    struct Case {
        // The hints due are the multiples of nine passed, (before + new) / 9 - before / 9 in whole
        // numbers. From 16 with 3 new: 19 / 9 - 16 / 9 = 2 - 1 = 1. From 9 with 8 new: 17 / 9 - 9
        // / 9 = 0. From 0 with 18 new: 2, so one award can grant more than one hint.
        int earnedBefore, newStars, hints;
    } cases[] = {{0, 8, 0}, {8, 1, 1}, {9, 8, 0}, {17, 1, 1}, {16, 3, 1}, {0, 18, 2}, {5, 0, 0}};
    for (const Case& c : cases) {
        prefs.SetInt("starsEarned", c.earnedBefore);
        // The balance carries over from case to case, so the difference is checked and not the
        // total.
        const int before = gm().playerData->solutions;
        gm().AwardNewStars(c.newStars);
        EXPECT_EQ(gm().playerData->solutions - before, c.hints)
            << c.earnedBefore << " + " << c.newStars;
        EXPECT_EQ(prefs.GetInt("starsEarned", 0), c.earnedBefore + c.newStars);
        // The default covers the first case, which earns no hint and so may leave no stored
        // balance to read.
        EXPECT_EQ(prefs.GetInt("solutions", GameGlobals::solutionsFromStart),
                  gm().playerData->solutions)
            << "stored at once";
    }
}

TEST_F(PlayAidsTest, NinthStarOfASolveEarnsAHintOnceWithAToast) {
    StartGame({{kStars, FixtureLevel("stars")}});
    // Starting at 7, the two stars on the way down make 9, so the hint falls due in this very
    // solve.
    engine::Preferences::Shared().SetInt("starsEarned", 7);
    session->EnterLevel(kStars);
    const int credits = gm().playerData->solutions;
    DigDown();
    ASSERT_TRUE(Solve());
    EXPECT_EQ(gm().playerData->solutions, credits + 1);
    EXPECT_EQ(ui().toastText, LocalizationManager::GetLocalizedValue("HINT EARNED", std::string()));
    // The sentence is spelled out too: the check above would also pass if the lookup returned the
    // same wrong text on both sides.
    EXPECT_EQ(ui().toastText, "Nine new stars: a free hint!");
    // The same two stars again are not new: no second credit.
    session->EnterLevel(kStars);
    DigDown();
    ASSERT_TRUE(session->RunUntil([&] { return gm().attempt.ballsLeft == 0; }, 20));
    EXPECT_EQ(gm().playerData->solutions, credits + 1);
    // Still 9 after the second solve: stars the level had already given are not added to the count
    // again.
    EXPECT_EQ(engine::Preferences::Shared().GetInt("starsEarned", 0), 9);
}

// ---- undo ----

struct BallMoment {
    Vec3 pos;
    Vec2 vel;
    float angle;
};

// Reads position from the transform and motion from the body, so a test sees a restore that
// reached one and missed the other.
BallMoment MomentOf(BallScript* b) {
    return {b->transform()->position(), b->rigidbody->velocity(), b->rigidbody->rotation()};
}

// Settles the level, digs and records a first run, undoes it, then digs the same way again. The
// undo is compared exactly because stored values are put back; the second run is compared within
// tolerances because the physics has stepped in between.
TEST_F(PlayAidsTest, UndoPutsTheLevelBackAndTheSameStrokeDoesTheSame) {
    StartGame({{kStars, FixtureLevel("stars")}});
    session->EnterLevel(kStars);
    // Everything settles first, so that the moments between the undo and the next stroke
    // change nothing.
    session->RunSeconds(3);
    // A ball that is still awake would drift between the undo and the second stroke, and the two
    // runs would start from different places.
    ASSERT_FALSE(Ball()->rigidbody->IsAwake());
    const float area = SandArea();
    const size_t pieces = LivePieces().size();
    EXPECT_FALSE(gm().CanUndo()) << "nothing to undo before the first stroke";

    // The snapshot is taken as the finger comes down, after that frame's physics steps.
    BallMoment before{};
    auto digDown = [&] {
        // The callback overwrites `before` at each dig, which is why the first moment is copied
        // out right afterwards.
        session->Stroke({{20, 58}, {20, 11}}, 45.0f, 0, [&] { before = MomentOf(Ball()); });
    };
    digDown();
    const BallMoment atFirstStroke = before;
    session->RunSeconds(0.4f);  // the freed ball falls and takes the first star
    const BallMoment firstRun = MomentOf(Ball());
    const int starsFirst = gm().attempt.starsCollected;
    // These checks prove that the stroke changed the ball, the stars and the sand. Without them an
    // undo that did nothing could pass.
    ASSERT_LT(firstRun.pos.y, atFirstStroke.pos.y - 3) << "the stroke freed the ball";
    ASSERT_GE(starsFirst, 1);
    ASSERT_LT(SandArea(), area - 100);

    ASSERT_TRUE(gm().CanUndo());
    ASSERT_TRUE(gm().UndoLastStroke());
    // The area is a sum of floats over the pieces, so it gets a small tolerance; the number of
    // pieces must match exactly.
    EXPECT_NEAR(SandArea(), area, 1e-3f);
    EXPECT_EQ(LivePieces().size(), pieces);
    const BallMoment undone = MomentOf(Ball());
    // Exact equality holds because no frame runs between the undo and this reading.
    EXPECT_EQ(undone.pos, atFirstStroke.pos);
    EXPECT_EQ(undone.vel, atFirstStroke.vel);
    EXPECT_EQ(undone.angle, atFirstStroke.angle);
    EXPECT_EQ(gm().attempt.starsCollected, 0);
    int stars = 0;
    // A collected star stays in levelObjects, switched off, so counting three of them is not
    // enough and each one's active flag is checked.
    for (engine::GameObject* o : gm().inPlay.levelObjects) {
        if (o->name() != "Star") continue;
        ++stars;
        EXPECT_TRUE(o->activeSelf()) << "stars are back";
    }
    EXPECT_EQ(stars, 3);

    // Physics steps every 0.02 s, frames every 1/60 s: five frames on, the next frame's steps
    // fall as they did when the first stroke began.
    for (int i = 0; i < 5; ++i) session->Frame();
    digDown();
    // The ball comes back awake and rests in its hole again: within a hair of where it was.
    // Its contacts with the sand are made afresh, not restored, so the solver's first steps
    // differ a little from those of the first run.
    EXPECT_NEAR(before.pos.x, atFirstStroke.pos.x, 0.01f);
    EXPECT_NEAR(before.pos.y, atFirstStroke.pos.y, 0.01f);
    EXPECT_LT((before.vel - atFirstStroke.vel).Length(), 0.1f);
    session->RunSeconds(0.4f);
    const BallMoment secondRun = MomentOf(Ball());
    // Wider than the 0.01 allowed at the start, since a small difference in the first steps grows
    // while the ball falls and rolls.
    EXPECT_NEAR(secondRun.pos.x, firstRun.pos.x, 0.1f);
    EXPECT_NEAR(secondRun.pos.y, firstRun.pos.y, 0.1f);
    EXPECT_NEAR(secondRun.vel.y, firstRun.vel.y, 0.1f);
    EXPECT_EQ(gm().attempt.starsCollected, starsFirst);
    // The level must still be solvable after an undo, with the stars counted once and not added to
    // those of the undone run.
    ASSERT_TRUE(Solve());
    EXPECT_EQ(gm().lastSolveStars, 2);
}

// The collider's fixtures as Box2D holds them.
std::vector<std::vector<Vec2>> FixturePolygons(const Zandor::Poly& p) {
    engine::Collider2D::BuiltFixtures f;
    p.collider()->SaveFixtures(&f);
    return f.polygons;
}

// A piece put back by undo is what building its outline afresh gives: face, side wall,
// collider parts and the fixtures made of them.
void ExpectAsBuiltAfresh(const Zandor::Poly& p) {
    // The new piece is given nothing but the outline, so its face, wall and collider come from a
    // fresh build and owe nothing to what the undo put back.
    engine::GameObject* o = InstantiateWith(
        *PrefabManager::instance->getPrefab("Poly"),
        [&](engine::GameObject* g) { g->GetComponent<Zandor::Poly>()->StartAs(p.path); });
    ASSERT_NE(o, nullptr);
    auto* fresh = o->GetComponent<Zandor::Poly>();
    EXPECT_FLOAT_EQ(p.area, fresh->area);
    // Vertices, normals and indices are compared exactly, order included: the same outline through
    // the same builder has to give the same numbers.
    EXPECT_EQ(p.mesh->vertices, fresh->mesh->vertices);
    EXPECT_EQ(p.mesh->uv, fresh->mesh->uv);
    EXPECT_EQ(p.mesh->triangles, fresh->mesh->triangles);
    EXPECT_EQ(p.mesh->boundsMin(), fresh->mesh->boundsMin());
    EXPECT_EQ(p.mesh->boundsMax(), fresh->mesh->boundsMax());
    EXPECT_EQ(p.bevelMesh->vertices, fresh->bevelMesh->vertices);
    EXPECT_EQ(p.bevelMesh->normals, fresh->bevelMesh->normals);
    EXPECT_EQ(p.bevelMesh->triangles, fresh->bevelMesh->triangles);
    EXPECT_EQ(p.colliderTriangles(), fresh->colliderTriangles());
    EXPECT_EQ(p.collider()->GetPath(0), fresh->collider()->GetPath(0));
    EXPECT_EQ(p.collider()->convexPartCount(), fresh->collider()->convexPartCount());
    // Two pieces without fixtures would compare equal in the next check, so an empty collider is
    // ruled out first.
    EXPECT_GT(p.collider()->fixtureCount(), 0);
    EXPECT_EQ(FixturePolygons(p), FixturePolygons(*fresh));
    // The copy has the same outline as the piece it is checked against. It is cleaned up and
    // switched off before it is destroyed, so that it does not push against the level's sand in
    // later frames.
    fresh->CleanUp();
    o->SetActive(false);
    o->scene()->Destroy(o);
}

// Makes the same stroke and undo twice. The second round shows that sand put back by an undo can
// itself be cut, saved and put back. Pieces the stroke left alone must keep their very fixtures
// and mesh; reshaped ones must equal a fresh build.
TEST_F(PlayAidsTest, UndoOfASplitPieceTwiceOverGivesTheSandAsBuiltAfresh) {
    StartGame({{kOneBall, FixtureLevel("one_ball")}});
    session->EnterLevel(kOneBall);
    session->RunSeconds(1);
    struct Was {
        // The pointer stays usable through the test, because a piece that is dug away is switched
        // off and kept.
        Zandor::Poly* poly;
        ClipperLib::Path path;
        // An undo must bring this number back even for a reshaped piece. The mesh version and the
        // fixtures are held to their old values just for pieces the stroke did not touch.
        std::uint64_t build;
        unsigned meshVersion;
        std::vector<b2Fixture*> fixtures;
    };
    std::vector<Was> was;
    for (Zandor::Poly* p : LivePieces())
        was.push_back({p, p->path, p->buildId(), p->mesh->version(), p->collider()->fixtures()});
    // Across the middle of a row of pieces: two split in two, one notched at each end.
    const std::vector<Vec2> stroke{{2, 38}, {14, 38}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // New pieces are appended to levelObjects, so those made by the stroke are found from this
        // index on.
        const size_t objects = gm().inPlay.levelObjects.size();
        session->Stroke(stroke);
        int splitOff = 0;
        for (size_t i = objects; i < gm().inPlay.levelObjects.size(); ++i)
            if (gm().inPlay.levelObjects[i]->GetComponent<Zandor::Poly>()) ++splitOff;
        ASSERT_GE(splitOff, 1) << "the stroke split a piece in two";
        // Recorded before the undo: afterwards the build numbers are back to their old values and
        // would no longer tell which pieces were reshaped.
        std::vector<bool> changed;
        // Reshaped, or dug away whole (switched off).
        for (const Was& w : was)
            changed.push_back(w.poly->buildId() != w.build || !w.poly->gameObject()->activeSelf());
        const auto reshaped = std::count(changed.begin(), changed.end(), true);
        ASSERT_GE(reshaped, 2);
        // At least one piece must be untouched, or the branch for unchanged pieces would check
        // nothing.
        ASSERT_LT(reshaped, static_cast<long>(was.size()));

        ASSERT_TRUE(gm().UndoLastStroke());
        session->Frame();
        // Equal counts mean that the split-off halves are gone from play as well as the old pieces
        // being back.
        ASSERT_EQ(LivePieces().size(), was.size());
        for (size_t i = 0; i < was.size(); ++i) {
            const Was& w = was[i];
            SCOPED_TRACE(i);
            ASSERT_EQ(w.poly->path, w.path);
            if (!changed[i]) {
                // Never rebuilt, never rewritten: the very fixtures and mesh it had.
                EXPECT_EQ(w.poly->buildId(), w.build);
                EXPECT_EQ(w.poly->mesh->version(), w.meshVersion);
                EXPECT_EQ(w.poly->collider()->fixtures(), w.fixtures);
                continue;
            }
            ASSERT_TRUE(w.poly->gameObject()->activeSelf());
            EXPECT_EQ(w.poly->buildId(), w.build) << "undo names the build it put back";
            ExpectAsBuiltAfresh(*w.poly);
        }
        // The next round's stroke meets the sand as this undo left it.
        for (Was& w : was) {
            // Just these two are refreshed, as restoring a piece may give it a new mesh version
            // and new fixtures. Path and build number keep their first values, so the second undo
            // is measured against the original sand and not against the first undo.
            w.meshVersion = w.poly->mesh->version();
            w.fixtures = w.poly->collider()->fixtures();
        }
    }
}

TEST_F(PlayAidsTest, ThreeUndosPerAttemptAndARestartGivesThemBack) {
    StartGame({{kOneBall, FixtureLevel("one_ball")}});
    session->EnterLevel(kOneBall);
    // Four strokes at x = 4, 12, 20 and 28, one more than the undos allowed. The loop below
    // therefore ends because the undos run out, not because there is no stroke left.
    for (int k = 0; k < 4; ++k) {
        const float x = 4.0f + 8 * k;
        session->Stroke({{x, 40}, {x, 30}});
    }
    const float dug = SandArea();
    int undone = 0;
    while (gm().UndoLastStroke()) ++undone;
    EXPECT_EQ(undone, GameManager::kUndosPerAttempt);
    EXPECT_EQ(gm().undosLeft(), 0);
    // The measure is the sand after the fourth stroke; the fourth, third and second come back and
    // the first stays dug.
    EXPECT_GT(SandArea(), dug + 100) << "three strokes were taken back";
    // There is now a fresh stroke that could be undone, so the refusal comes from the used-up
    // allowance.
    session->Stroke({{4, 20}, {4, 14}});
    EXPECT_FALSE(gm().CanUndo()) << "the attempt has used its undos";

    gm().RestartButtonTapped();
    session->Frame();
    // A restart resets two separate things: the allowance is full again, and the strokes of the
    // old attempt are forgotten.
    EXPECT_EQ(gm().undosLeft(), GameManager::kUndosPerAttempt);
    EXPECT_FALSE(gm().CanUndo()) << "a rebuilt level has no stroke to undo";
    session->Stroke({{4, 40}, {4, 30}});
    EXPECT_TRUE(gm().UndoLastStroke());
}

TEST_F(PlayAidsTest, NoUndoDuringAHintReplay) {
    StartGame({{kStars, FixtureLevel("stars")}});
    session->EnterLevel(kStars);
    session->Stroke({{4, 40}, {4, 30}});
    // An undo is possible just before the hint, so the refusal below is due to the replay and not
    // to an empty history.
    ASSERT_TRUE(gm().CanUndo());
    gm().HintButtonTapped();
    ASSERT_TRUE(gm().replay.isShowingSolution);
    EXPECT_FALSE(gm().CanUndo());
    // Tracing the replay's drags makes no snapshots either.
    session->StartAutoplay();
    // The result is not checked; this just waits for the replay to end. The undo must then still
    // be refused, which shows that the stroke made before the hint is forgotten too.
    session->RunUntil([&] { return !gm().replay.isShowingSolution; }, 20);
    EXPECT_FALSE(gm().UndoLastStroke());
}

TEST_F(PlayAidsTest, UndoPutsBackAnExplodedBombWithItsSand) {
    StartGame({{9303, FixtureLevel("with_solution")}});
    session->EnterLevel(9303);
    session->RunSeconds(0.3f);
    BombScript* bomb = LevelComponents<BombScript>().at(0);
    // Taken before the stroke, since the undo has to return the sand lost to the finger as well as
    // to the blast.
    const float area = SandArea();
    Vec3 bombAt;
    // The bomb's place is read as the finger comes down, the moment the snapshot is taken, because
    // the bomb may have shifted since the level began.
    session->Stroke({{32, 40}, {32, 34}}, 45.0f, 0,
                    [&] { bombAt = bomb->transform()->position(); });
    const float afterStroke = SandArea();
    // The blast comes after the stroke has ended, so a single undo has to reach back over both.
    bomb->ExplodeNow();
    session->RunSeconds(0.2f);
    ASSERT_TRUE(bomb->exploding);
    // At least 50 units of sand must go in the blast itself; otherwise the last check would say
    // nothing about it.
    ASSERT_LT(SandArea(), afterStroke - 50);
    ASSERT_TRUE(gm().UndoLastStroke());
    EXPECT_FALSE(bomb->exploding);
    EXPECT_FALSE(bomb->aboutToExplode);
    EXPECT_EQ(bomb->gameObject()->layer(), Layers::obstacle);
    // A body that is not simulated takes no part in Box2D's steps, so a bomb with the right place
    // and layer but without this flag would hang there dead.
    EXPECT_TRUE(bomb->rigidBody->simulated());
    EXPECT_EQ(bomb->transform()->position(), bombAt);
    EXPECT_NEAR(SandArea(), area, 1e-3f);
}

// ---- haptics ----

TEST_F(PlayAidsTest, PulsesOnlyWhileVibrateIsOn) {
    for (bool on : {true, false}) {
        // The first round's session is ended before StartGame builds the second one in the same
        // temporary folder.
        session.reset();
        StartGame({{kOneBall, FixtureLevel("one_ball")}, {9303, FixtureLevel("with_solution")}});
        auto backend = std::make_unique<engine::NullHaptics>();
        // Ownership moves to Haptics on the next line, so this plain pointer is good until another
        // backend is set. The next round takes a new one before that.
        engine::NullHaptics* haptics = backend.get();
        engine::Haptics::SetBackend(std::move(backend));
        GameSettings::vibrateOn = on;
        session->EnterLevel(kOneBall);
        DigDown();
        ASSERT_TRUE(Solve());
        session->EnterLevel(9303);
        LevelComponents<BombScript>().at(0)->ExplodeNow();
        // A copy, so that changing the colour leaves the level's own data alone. Reporting the
        // ball in a basket of another colour directly saves digging a way to one.
        BallItem other = gm().inPlay.levelData->ballItems.at(0);
        other.ballColor = BallItem::BallColor::Yellow;
        gm().BallEnteredBasket(Ball(), other, false);
        if (!on) {
            // The same three events have just happened, so an empty record is the work of the
            // setting alone.
            EXPECT_TRUE(haptics->played.empty());
            continue;
        }
        ASSERT_EQ(haptics->played.size(), 3u);
        // The record keeps the order of the events above: ball home, blast, wrong basket.
        EXPECT_EQ(haptics->played[0], GameHaptics::kBallHome);
        EXPECT_EQ(haptics->played[1], GameHaptics::kExplosion);
        EXPECT_EQ(haptics->played[2], GameHaptics::kWrongBasket);
        // Short for home, long for a blast, two knocks for a wrong basket.
        EXPECT_LT(haptics->played[0][0].durationMs, haptics->played[1][0].durationMs);
        ASSERT_EQ(haptics->played[2].size(), 2u);
        EXPECT_GT(haptics->played[2][1].delayMs, haptics->played[2][0].durationMs);
    }
}

// ---- lost level ----

TEST(LostLevelWatchTest, LostOnlyWhenNothingCanMendItStuckOnlyOnceEveryBallIsDugFor) {
    using S = LostLevelWatch::Situation;
    using P = LostLevelWatch::Prompt;
    // playing, finger, moves, wrong basket, off field, short of home, in start hole
    struct Case {
        const char* what;
        S s;
        // Fed in steps of 0.1 s. The times lie on either side of the two waits, 1.5 s of calm for
        // a lost level and 10 s for a stuck one: 1.3 s shows nothing and 1.6 s shows lost, 9.8 s
        // shows nothing and 10.1 s shows stuck. The 30 s and 60 s cases show that some situations
        // give no prompt however long they last.
        float seconds;
        P shows;
    } cases[] = {
        {"wrong basket, calm", {true, false, false, true, false, false, false}, 1.6f, P::lost},
        {"wrong basket, too soon", {true, false, false, true, false, false, false}, 1.3f, P::none},
        {"wrong basket, another ball waits in its hole",
         {true, false, false, true, false, true, true},
         1.6f,
         P::lost},
        {"a ball off the field", {true, false, false, false, true, false, false}, 1.6f, P::lost},
        {"wrong basket, a ball still rolls",
         {true, false, true, true, false, false, false},
         30,
         P::none},
        {"wrong basket, finger down", {true, true, false, true, false, false, false}, 30, P::none},
        {"at rest mid-channel", {true, false, false, false, false, true, false}, 10.1f, P::stuck},
        {"at rest mid-channel, thinking",
         {true, false, false, false, false, true, false},
         9.8f,
         P::none},
        {"one home, one waiting in its start hole",
         {true, false, false, false, false, true, true},
         60,
         P::none},
        {"not in play", {false, false, false, true, true, true, false}, 30, P::none},
    };
    for (const Case& c : cases) {
        // A new watch for each case, so calm counted in one does not carry over into the next.
        LostLevelWatch w;
        for (float t = 0; t < c.seconds; t += 0.1f) w.Step(c.s, 0.1f);
        EXPECT_EQ(w.prompt(), c.shows) << c.what;
    }
    // A touch takes either away; a level lost after the nudge shows the lost prompt.
    for (const S& shown : {S{true, false, false, true, false, false, false},
                           S{true, false, false, false, false, true, false}}) {
        LostLevelWatch w;
        // 120 steps of 0.1 s make 12 s, enough for the longer of the two waits.
        for (int i = 0; i < 120; ++i) w.Step(shown, 0.1f);
        ASSERT_TRUE(w.showing());
        S touching = shown;
        touching.fingerDown = true;
        // Step returns true here, on the step that takes the prompt away; the finger needs no
        // waiting time.
        EXPECT_TRUE(w.Step(touching, 0.1f));
        EXPECT_FALSE(w.showing());
    }
    LostLevelWatch w;
    S stuck{true, false, false, false, false, true, false};
    for (int i = 0; i < 120; ++i) w.Step(stuck, 0.1f);
    ASSERT_EQ(w.prompt(), P::stuck);
    // One step of 0.1 s is enough to turn stuck into lost, so the calm already counted holds and
    // does not begin again.
    stuck.ballOffField = true;
    w.Step(stuck, 0.1f);
    EXPECT_EQ(w.prompt(), P::lost);
}

TEST_F(PlayAidsTest, LostPromptAndStuckNudgeInPlay) {
    using P = LostLevelWatch::Prompt;
    // The baskets are crossed: the green ball starts at x = 12 and the yellow one's basket lies
    // below it at x = 12. A straight dig down from the green ball therefore drops it into the
    // wrong basket.
    LevelData wrong;
    wrong.ballItems = {BallItem{BallItem::BallColor::Green, {12, 58}, {30, 10}},
                       BallItem{BallItem::BallColor::Yellow, {30, 58}, {12, 10}}};
    struct Case {
        const char* what;
        int level;
        std::vector<Vec2> stroke;
        P shows;
        float after;  // seconds of calm it waits for
    } cases[] = {
        {"a ball in a wrong basket", 9311, {{12, 58}, {12, 11}}, P::lost, 1.5f},
        {"a basket plugged by a box", 9312, {{20, 58}, {20, 16}}, P::stuck, 10},
        {"a ball at rest mid-channel", 9313, {{20, 58}, {20, 40}}, P::stuck, 10},
    };
    StartGame(
        {{9311, wrong}, {9312, FixtureLevel("plugged_basket")}, {9313, FixtureLevel("one_ball")}});
    for (const Case& c : cases) {
        session->EnterLevel(c.level);
        // 12 s is longer than both waits, so a prompt that needed no digging would have appeared
        // by now.
        session->RunSeconds(12);
        EXPECT_FALSE(gm().attempt.lostLevel.showing()) << c.what << ": nothing dug yet";
        session->Stroke(c.stroke);
        // While the freed ball falls there is nothing; once all rests, the calm is counted.
        float calmFrom = -1;
        bool shownWhileMoving = false;
        ASSERT_TRUE(session->RunUntil(
            [&] {
                bool moving = false;
                for (BallScript* b : LevelComponents<BallScript>()) moving |= b->isMoving;
                // The start of the calm is forgotten while a ball moves and set at the first check
                // that finds them at rest. A ball that stops, is knocked on and stops again is
                // thus timed from its last stop.
                if (moving) calmFrom = -1;
                if (!moving && calmFrom < 0) calmFrom = engine::Time::time();
                if (moving && gm().attempt.lostLevel.showing()) shownWhileMoving = true;
                return gm().attempt.lostLevel.showing();
            },
            c.after + 12))
            << c.what;
        EXPECT_FALSE(shownWhileMoving) << c.what;
        EXPECT_EQ(gm().attempt.lostLevel.prompt(), c.shows) << c.what;
        // The 0.1 s allows for the calm being sampled here between frames, a little apart from the
        // game's own count.
        EXPECT_GE(engine::Time::time() - calmFrom, c.after - 0.1f) << c.what;
        // No ball counts as delivered, not even the one in the wrong basket.
        EXPECT_EQ(gm().attempt.ballsLeft, static_cast<int>(LevelComponents<BallScript>().size()))
            << c.what;
        // The next touch takes it away.
        session->Stroke({{2, 60}, {2, 59}});
        session->Frame();
        EXPECT_FALSE(gm().attempt.lostLevel.showing()) << c.what;
        EXPECT_TRUE(gm().CanUndo()) << c.what;
        // Undo gives the stroke back, with no prompt until something is dug again.
        ASSERT_TRUE(gm().UndoLastStroke()) << c.what;
        // Two undos, because the short touch above was a stroke of its own: the first takes back
        // that touch and the second the dig.
        ASSERT_TRUE(gm().UndoLastStroke()) << c.what;
        session->RunSeconds(12);
        EXPECT_FALSE(gm().attempt.lostLevel.showing()) << c.what << ": back in its start hole";
    }
}

// A ball that creeps along too slowly to count as set going again is still on its way: the
// nudge waits until it has come to rest, then its full calm.
TEST_F(PlayAidsTest, NoNudgeWhileABallStillCreeps) {
    StartGame({{9316, FixtureLevel("one_ball")}});
    session->EnterLevel(9316);
    // Down from the start hole and then sideways at y = 40, which leaves the ball a flat floor to
    // creep along.
    session->Stroke({{20, 58}, {20, 40}, {36, 40}});
    session->RunSeconds(6);
    BallScript* ball = LevelComponents<BallScript>().front();
    ASSERT_FALSE(ball->isMoving) << "the ball came to rest in the channel";
    // Along the flat floor at a crawl, for longer than the nudge's calm.
    const float until = engine::Time::time() + 14;
    bool shown = false;
    session->RunUntil(
        [&] {
            // Set again at each check, since friction would otherwise stop the ball. The push
            // turns round at x = 30, which keeps the ball short of the channel's end at x = 36.
            ball->rigidbody->SetVelocity(
                Vec2{ball->transform()->position().x < 30 ? 0.3f : -0.3f, 0});
            // Remembers a prompt that showed for a single frame and went away again.
            shown |= gm().attempt.lostLevel.showing();
            return engine::Time::time() >= until;
        },
        15);
    EXPECT_FALSE(shown) << "no nudge while the ball creeps";
    EXPECT_FALSE(ball->isMoving) << "too slow to count as set going";
    ball->rigidbody->SetVelocity(Vec2{});
    // 9 s after the stop is still short of the 10 s wait, and the 2 s more below pass it. Had the
    // creeping been counted as calm, the nudge would already show here.
    session->RunSeconds(9);
    EXPECT_FALSE(gm().attempt.lostLevel.showing()) << "its calm starts when it stops";
    session->RunSeconds(2);
    EXPECT_EQ(gm().attempt.lostLevel.prompt(), LostLevelWatch::Prompt::stuck);
}

TEST_F(PlayAidsTest, NothingWhileOneBallIsHomeAndTheOtherWaitsInItsHole) {
    StartGame({{9314, FixtureLevel("two_balls_wall")}});
    session->EnterLevel(9314);
    // The green ball straight down into its basket; the yellow one is not dug for.
    session->Stroke({{10, 58}, {9, 30}, {8, 13}});
    ASSERT_TRUE(session->RunUntil([&] { return gm().attempt.ballsLeft == 1; }, 20));
    // Waits for something that must not come: 15 s is past both waits, so running out of time is
    // the good result.
    const bool shown = session->RunUntil([&] { return gm().attempt.lostLevel.showing(); }, 15);
    EXPECT_FALSE(shown) << "a ball the player can still dig free is not lost";
    EXPECT_EQ(gm().attempt.ballsLeft, 1);
}

// ---- tutorial hand ----

TEST_F(PlayAidsTest, FirstLevelHandTracesTheHintUntilTheFirstTouchAndAfterIdling) {
    // No extra levels: the hand belongs to the shipped first level, which is in the package as
    // built.
    StartGame();
    session->EnterLevel(GameGlobals::first_level_id);
    ASSERT_TRUE(gm().WantsTutorial());
    ASSERT_TRUE(gm().attempt.tutorial.active());
    session->RunSeconds(1);
    const Vec3 shown = gm().tutHand->transform()->position();
    // The hand is put away by moving it far to the left, beyond x = -100, so its place tells
    // whether it is shown.
    EXPECT_GT(shown.x, -100) << "the hand is on the field";
    ASSERT_TRUE(gm().solutionArrow);
    EXPECT_FALSE(gm().solutionArrow->thinnedPath().empty()) << "the way is drawn under it";
    session->RunSeconds(0.3f);
    EXPECT_NE(gm().tutHand->transform()->position(), shown) << "and it moves along the drag";

    session->Stroke({{4, 40}, {4, 36}});
    session->Frame();
    EXPECT_LT(gm().tutHand->transform()->position().x, -100) << "gone after a touch";
    EXPECT_TRUE(gm().solutionArrow->thinnedPath().empty());
    // The two waits lie on either side of the idle time: one second short of it the hand is still
    // away, and 1.5 s later, half a second past it, the hand is back.
    session->RunSeconds(TutorialHand::kIdleSeconds - 1);
    EXPECT_LT(gm().tutHand->transform()->position().x, -100);
    session->RunSeconds(1.5f);
    EXPECT_GT(gm().tutHand->transform()->position().x, -100) << "back after idling";

    // A player who has solved a level sees no hand.
    gm().playerData->SetScore(1);
    // The level is entered again after the score is set, and this new attempt starts without the
    // hand.
    session->EnterLevel(GameGlobals::first_level_id);
    EXPECT_FALSE(gm().attempt.tutorial.active());
}

}  // namespace
