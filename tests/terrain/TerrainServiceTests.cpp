/*
 * Cuts small fields of 4 by 4 sand pieces through the terrain service and checks what remains.
 * Most tests lay pieces with MakePiece, call one of the service's cuts, then probe points with
 * SandAt or total the remaining outlines with ExactLiveArea. Side effects are read from shared
 * records: FakeEmitter's calls for thrown sand and the null audio backend for the dig sound. Those
 * records and the host's list of level objects carry over between cuts, so a test that loops over
 * cases has to clear or switch off what the previous case left behind.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "terrain/Cutters.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TerrainTestUtil.h"

using ClipperLib::Path;
using engine::Vec2;
using terrain_test::FakeEmitter;
using Zandor::Poly;

namespace {

// Fixture for the cut tests. Its two helpers judge the terrain from the pieces still live, so a
// piece that was switched off counts neither as area nor as sand.
class CutTest : public terrain_test::TerrainScene {
  protected:
    // Sum of the outlines' areas from their integer points, square world units.
    double ExactLiveArea() const {
        // Outline points are in hundredths of a world unit, hence the factor 1e-4: a whole piece
        // is 400 by 400 path units, 160000 * 1e-4 = 16 square units. Working from the integer
        // points keeps the float rounding of Poly::area out of the comparison.
        double a = 0;
        for (Poly* p : LivePieces()) a += ClipperLib::Area(p->path) * 1e-4;
        return a;
    }
    bool SandAt(Vec2 p) { return !PiecesAt(p).empty(); }
};

// The band is 1 wide and 6 high around (2, 2), so it spans x 1.5 to 2.5 and overshoots the piece
// above and below. That leaves two strips of 1.5 by 4 and takes 1 * 4 = 4 square units.
TEST_F(CutTest, SplitInTwoKeepsTheFirstPathAndAddsOnePiece) {
    Poly* p = MakePiece(0, 0);
    const Path band = Cutters::GetCutterBoxPath({2, 2}, {1, 6}, 0);
    // Carved before the cut, because cutHole replaces p->path. The result also fixes the order:
    // the first outline stays on the existing piece and the second goes to the new one.
    const auto expected = TerrainService::Carve(p->path, band);
    ASSERT_EQ(expected.size(), 2u);

    const float removed = service.cutHole({2, 2}, *p, band, false, 0);
    EXPECT_FLOAT_EQ(removed, 4.0f);
    EXPECT_EQ(p->path, expected[0]);
    ASSERT_EQ(host.levelObjects.size(), 2u);
    engine::GameObject* added = host.levelObjects[1];
    EXPECT_EQ(added->name(), "Poly");
    EXPECT_EQ(added->transform()->parent(), host.soil);
    Poly* second = added->GetComponent<Poly>();
    EXPECT_EQ(second->path, expected[1]);
    EXPECT_FLOAT_EQ(16.0f - p->area - second->area, removed);
    // The new piece carries the size 4 of the piece it came from, although its own outline is just
    // 1.5 wide.
    EXPECT_FLOAT_EQ(second->size, 4.0f);
    EXPECT_TRUE(SandAt({0.75f, 2}));
    EXPECT_TRUE(SandAt({3.25f, 2}));
    EXPECT_FALSE(SandAt({2, 2}));
}

TEST_F(CutTest, WholeRemovalSwitchesThePieceOffAndOutOfCollisions) {
    Poly* p = MakePiece(0, 0);
    // The corners of the piece are about 2.83 from its centre, so a radius of 3.5 covers the whole
    // of it and no outline remains.
    service.CutRoundHoleAt({2, 2}, 3.5f, true);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(host.levelObjects.size(), 1u);  // still listed for level cleanup
    EXPECT_FALSE(SandAt({2, 2}));
    EXPECT_TRUE(FakeEmitter::calls().empty());  // nothing was left to count

    // A ball dropped from y = 6 proves that the collider is out of the simulation as well: on
    // remaining fixtures it would come to rest near y = 4.5 instead of passing -2.
    engine::GameObject* ball = scene.CreateObject("Ball");
    ball->transform()->SetPosition({2, 6, 2});
    auto* rb = ball->AddComponent<engine::Rigidbody2D>();
    ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    for (int i = 0; i < 120; ++i) scene.StepFixed();
    EXPECT_LT(rb->position().y, -2.0f);
}

// A ball asleep on sand that was laid under it while it slept (as an undo lays sand back) has
// a contact Box2D never looked at; a stroke that takes that sand must still wake it, and one
// that passes well away leaves it asleep.
TEST_F(CutTest, AStrokeWakesASleepingBodyOnTheSandItTakesAndOnlyNearIt) {
    struct Case {
        float strokeX;
        bool wakes;
    };
    // The stroke at x = 2 takes the sand under the ball. The one at x = 14 has radius 3 and so
    // reaches no further left than x = 11, while the ball ends at x = 2.5.
    for (const Case k : {Case{2, true}, Case{14, false}}) {
        SCOPED_TRACE(k.strokeX);
        // Switches off the pieces of the previous case, which would otherwise lie under the new
        // ones and hold the ball up.
        for (engine::GameObject* o : host.levelObjects) o->SetActive(false);
        MakePiece(3, 0);  // under the far stroke, so that it cuts something
        engine::GameObject* ball = scene.CreateObject("Ball");
        ball->transform()->SetPosition({2, 4.5f, 2});
        auto* rb = ball->AddComponent<engine::Rigidbody2D>();
        ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
        scene.StepFixed();
        // The order matters here: the body is put to sleep first and the sand is laid afterwards,
        // so that the contact between them comes about while the body sleeps. The 30 steps that
        // follow confirm that laying sand does not wake it.
        rb->body()->SetAwake(false);
        MakePiece(0, 0);
        for (int i = 0; i < 30; ++i) scene.StepFixed();
        ASSERT_FALSE(rb->IsAwake());
        // Covers the whole piece at x = 0 to 4: its lower corners are 2.83 from (2, 2) and its
        // upper ones 2.5 from (2, 2.5), both inside the radius of 3. The ball therefore has
        // nothing left to rest on.
        service.CutRoundedLine({k.strokeX, 2}, {k.strokeX, 2.5f}, 3);
        for (int i = 0; i < 60; ++i) scene.StepFixed();
        if (k.wakes)
            EXPECT_LT(rb->position().y, 0) << "it falls through where the sand was";
        else
            EXPECT_FALSE(rb->IsAwake());
        ball->SetActive(false);
    }
}

TEST_F(CutTest, UntouchedPieceKeepsItsOutline) {
    Poly* p = MakePiece(0, 0);
    const Path before = p->path;
    // The cut is animated, yet its circle around (20, 20) ends far from the piece. Sand and sound
    // must depend on something having been removed, not on the flag alone.
    const float removed =
        service.cutHole({20, 20}, *p, Cutters::GetCutterTouchPath({20, 20}, {20, 20}, 3), true, 3);
    EXPECT_EQ(removed, 0.0f);
    EXPECT_EQ(p->path, before);
    EXPECT_TRUE(FakeEmitter::calls().empty());
    EXPECT_EQ(SoundsPlayed(), 0);
}

TEST_F(CutTest, HoleInsideAPieceLeavesAHole) {
    // A hinge hole (radius 0.85) in the middle of a piece.
    MakePiece(0, 0);
    // A piece has a single outline, so a ring of sand cannot be stored as an outline plus a hole.
    // The checks below hold for however the remaining sand is divided: positive areas, simple
    // outlines and the right total.
    service.CutRoundHoleAt({2, 2}, 0.85f);
    EXPECT_FALSE(SandAt({2, 2}));
    EXPECT_TRUE(SandAt({0.5f, 0.5f}));
    EXPECT_TRUE(SandAt({3.5f, 3.5f}));
    for (Poly* p : LivePieces()) {
        EXPECT_GT(p->area, 0);
        EXPECT_TRUE(terrain_test::IsSimple(p->path));
    }
    // The hole is measured on the cutter's own polygon rather than as pi * r * r, since the round
    // cutter is made of straight edges. The remaining area may fall short of the ideal by up to
    // 0.02, but may not exceed it.
    const double hole = ClipperLib::Area(Cutters::GetCutterTouchPath({2, 2}, {2, 2}, 0.85f)) * 1e-4;
    EXPECT_LE(ExactLiveArea(), 16.0 - hole);
    EXPECT_GE(ExactLiveArea(), 16.0 - hole - 0.02);
}

TEST_F(CutTest, AnimatedCutsThrowSandAndRestartTheDigSound) {
    struct Case {
        const char* name;
        std::function<void(TerrainService&)> cut;
        int amount;
        float radius;
        Vec2 at;
    };
    const Case cases[] = {
        // About pi of sand: one grain.
        {"round hole",
         [](TerrainService& s) {
             s.CutRoundHoleAt({2, 2}, 1, true);
         },
         1,
         1,
         {2, 2}},
        // 8 square units: still one grain, effect size 0.
        {"box",
         [](TerrainService& s) {
             // The box spans x -1 to 5 and y 1 to 3, which overlaps the piece in 4 by 2 units.
             s.CutBoxHoleAt({2, 2}, {6, 2}, 0, true);
         },
         1,
         0,
         {2, 2}},
        {"line",
         [](TerrainService& s) {
             // The sand is expected at the end of the stroke, (5, 2), even though that point lies
             // beyond the piece's edge at x = 4.
             s.CutRoundedLine({-1, 2}, {5, 2}, 1, true);
         },
         1,
         1,
         {5, 2}},
        // Half of a 16-point star of radii 2 and 1 (about 3 square units): one grain.
        {"explosion",
         [](TerrainService& s) {
             // The expected effect radius of 1.5 is the mean of the star's two radii, (2 + 1) / 2.
             s.CutExplosionHoleAt({4, 2}, 2, 1);
         },
         1,
         1.5f,
         {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEmitter::calls().clear();
        engine::Audio::null()->ClearPlayed();
        for (engine::GameObject* o : host.levelObjects) scene.Destroy(o);
        // The list is emptied before the destroyed objects are flushed, so it holds no pointers to
        // pieces that are gone. Each case then starts from one whole piece, which the count of
        // exactly one emitter call relies on.
        host.levelObjects.clear();
        scene.FlushDestroyed();
        MakePiece(0, 0);
        c.cut(service);
        ASSERT_EQ(FakeEmitter::calls().size(), 1u);
        const auto& call = FakeEmitter::calls()[0];
        EXPECT_EQ(call.amount, c.amount);
        EXPECT_FLOAT_EQ(call.radius, c.radius);
        EXPECT_EQ(call.texture, host.texture);
        EXPECT_FLOAT_EQ(call.position.x, c.at.x);
        EXPECT_FLOAT_EQ(call.position.y, c.at.y);
        EXPECT_FLOAT_EQ(call.position.z, 0);
        ASSERT_EQ(SoundsPlayed(), 1);
        EXPECT_EQ(engine::Audio::null()->played()[0].clip, "dig_loop");
    }
}

TEST_F(CutTest, EachPieceCutThrowsOneGrainHoweverMuchIsRemoved) {
    // Three quarters of one piece (12 square units), then a sliver of another.
    Poly* p = MakePiece(0, 0);
    Poly* q = MakePiece(1, 0);
    // The box covers x -1 to 5 and y 1 to 7, so it takes 4 * 3 = 12 square units of p. It also
    // reaches over q, which begins at x = 4, but cutHole works on the piece it is given.
    service.cutHole({1, 1}, *p, Cutters::GetCutterBoxPath({2, 4}, {6, 6}, 0), true, 2);
    // This box spans x 4.0 to 4.1 and y 1.5 to 2.5, which is 0.1 square units of q. The grain
    // count has to be the same as for the 12 units above.
    service.cutHole({5, 1}, *q, Cutters::GetCutterBoxPath({4.05f, 2}, {0.1f, 1}, 0), true, 2);
    ASSERT_EQ(FakeEmitter::calls().size(), 2u);
    EXPECT_EQ(FakeEmitter::calls()[0].amount, 1);
    EXPECT_EQ(FakeEmitter::calls()[1].amount, 1);
}

TEST_F(CutTest, NotAnimatedMeansNoSandAndNoSound) {
    MakePiece(0, 0);
    MakePiece(1, 0);
    service.CutRoundHoleAt({2, 2}, 1.5f, false);
    service.CutBoxHoleAt({6, 2}, {1, 1}, 30, false);
    service.CutRoundedLine({0, 0}, {8, 4}, 1, false);
    service.CutRoundedCorner({6.775f, 2.775f}, 1.25f, 0);
    // The explosion takes no animation flag; its effects are held back through the host's highEnd
    // setting instead.
    host.highEnd = false;
    service.CutExplosionHoleAt({4, 3}, 2, 1);
    // Two pieces hold 32 square units, so a total below 31 proves that the silent cuts really
    // removed sand.
    EXPECT_LT(ExactLiveArea(), 31.0);
    EXPECT_TRUE(FakeEmitter::calls().empty());
    EXPECT_EQ(SoundsPlayed(), 0);
}

TEST_F(CutTest, SoundOffStillThrowsSand) {
    host.sound = false;
    MakePiece(0, 0);
    service.CutRoundHoleAt({2, 0}, 1, true);
    EXPECT_EQ(FakeEmitter::calls().size(), 1u);
    EXPECT_EQ(SoundsPlayed(), 0);
}

TEST_F(CutTest, EmptyPoolSkipsTheEffectButNotTheSound) {
    pool->Willgrow = false;
    pool->Fill();
    // With growth off and every clone active, the pool has no free object to hand out. The cut
    // must then go on without the effect.
    for (engine::GameObject* o : pool->clones(0)) o->SetActive(true);
    MakePiece(0, 0);
    service.CutRoundHoleAt({2, 0}, 1, true);
    EXPECT_TRUE(FakeEmitter::calls().empty());
    EXPECT_EQ(SoundsPlayed(), 1);
}

TEST_F(CutTest, StrokeCutsEveryPieceAlongItWithOneCapsule) {
    for (int vx = 0; vx < 4; ++vx) MakePiece(vx, 0);
    service.CutRoundedLine({-1, 2}, {17, 2}, 1);
    // The values 4, 8 and 12 are the seams between neighbouring pieces, where a stroke cut piece
    // by piece could leave sand standing.
    for (float x : {1.0f, 4.0f, 8.0f, 12.0f, 15.0f}) EXPECT_FALSE(SandAt({x, 2})) << x;
    for (float x : {0.5f, 4.0f, 8.0f, 12.0f, 15.5f}) {
        EXPECT_TRUE(SandAt({x, 0.5f})) << x;
        EXPECT_TRUE(SandAt({x, 3.5f})) << x;
    }
    EXPECT_EQ(LivePieces().size(), 8u);  // each piece split into a lower and an upper part
}

TEST_F(CutTest, ZeroLengthStrokeIsARoundHole) {
    for (int vx = 0; vx < 2; ++vx)
        for (int vy = 0; vy < 2; ++vy) MakePiece(vx, vy);
    // The point is the corner shared by all four pieces. (5, 5) is 1.41 away and goes, while (5.2,
    // 5.2) is 1.70 away and stays.
    service.CutRoundedLine({4, 4}, {4, 4}, 1.5f);
    EXPECT_FALSE(SandAt({4, 4}));
    EXPECT_FALSE(SandAt({5, 5}));
    EXPECT_TRUE(SandAt({5.2f, 5.2f}));
    const double hole = ClipperLib::Area(Cutters::GetCutterTouchPath({4, 4}, {4, 4}, 1.5f)) * 1e-4;
    EXPECT_NEAR(ExactLiveArea(), 64.0 - hole, 0.01);
}

TEST_F(CutTest, RoundedCornerRoundsOnlyValidAngles) {
    Poly* p = MakePiece(0, 0);
    const Path square = p->path;
    // An angle of 45 is refused and leaves the outline as it was; the same call with angle 0 then
    // cuts. What goes is the sand beyond the arc: (3.95, 3.95) is 1.66 from the centre, outside
    // the radius of 1.25, while (3, 3) lies inside it and stays.
    service.CutRoundedCorner({2.775f, 2.775f}, 1.25f, 45);
    EXPECT_EQ(p->path, square);
    service.CutRoundedCorner({2.775f, 2.775f}, 1.25f, 0);
    EXPECT_FALSE(SandAt({3.95f, 3.95f}));
    EXPECT_TRUE(SandAt({3.0f, 3.0f}));
    EXPECT_TRUE(SandAt({0.05f, 3.95f}));
    EXPECT_TRUE(SandAt({3.95f, 0.05f}));
}

TEST_F(CutTest, CutPolygonTakesTheColliderOutline) {
    MakePiece(0, 0);
    engine::GameObject* logo = scene.CreateObject("Logo");
    logo->transform()->SetPosition({2, 2, 4});
    auto* col = logo->AddComponent<engine::PolygonCollider2D>();
    col->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    scene.StepFixed();
    // The centre comes from the argument and not from the collider's object, which stands at (2,
    // 2). The scaled square reaches down to y = 2.5, so it takes 3 * 1.5 = 4.5 units and leaves
    // (2, 2.3) standing.
    service.CutPolygon({2, 4}, *col, 1.5f);  // a 3 x 3 square centred on (2, 4)
    EXPECT_FALSE(SandAt({2, 3.0f}));
    EXPECT_TRUE(SandAt({2, 2.3f}));
    EXPECT_NEAR(ExactLiveArea(), 16.0 - 3 * 1.5, 1e-3);
}

TEST_F(CutTest, OnlyTheSoilLayerIsCut) {
    Poly* p = MakePiece(0, 0);
    p->gameObject()->SetLayer(0);
    const Path before = p->path;
    service.CutRoundHoleAt({2, 2}, 1);
    EXPECT_EQ(p->path, before);
}

TEST_F(CutTest, ExplosionClearsAStar) {
    MakeFullField();
    // The probes to the left and right lie 4.4 and 4.5 from the centre, within the inner radius of
    // 5, and the one above lies 7.9 out, just short of a tip at 8. The points that must keep their
    // sand are 8.5 or more away.
    service.CutExplosionHoleAt({20, 40}, 8, 5);
    for (Vec2 p : {Vec2{20, 40}, Vec2{24.5f, 40}, Vec2{20, 47.9f}, Vec2{15.6f, 40}})
        EXPECT_FALSE(SandAt(p)) << p.x << "," << p.y;
    for (Vec2 p : {Vec2{20, 49}, Vec2{28.5f, 40}, Vec2{10, 40}})
        EXPECT_TRUE(SandAt(p)) << p.x << "," << p.y;
}

TEST_F(CutTest, NonFiniteInputIsIgnoredWithOneLogLine) {
    MakePiece(0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    engine::GameObject* logo = scene.CreateObject("Logo");
    auto* col = logo->AddComponent<engine::PolygonCollider2D>();
    col->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}});
    const std::function<void()> calls[] = {
        [&] {
            service.CutRoundHoleAt({nan, 2}, 1, true);
        },
        [&] {
            service.CutRoundHoleAt({2, 2}, inf, true);
        },
        [&] {
            service.CutBoxHoleAt({2, 2}, {nan, 1}, 0, true);
        },
        [&] {
            service.CutBoxHoleAt({2, 2}, {1, 1}, inf, true);
        },
        [&] {
            service.CutRoundedLine({2, 2}, {inf, 2}, 3, true);
        },
        [&] {
            service.CutRoundedLine({2, -inf}, {2, 2}, 3, true);
        },
        [&] {
            service.CutRoundedLine({2, 2}, {3, 3}, nan, true);
        },
        [&] {
            service.CutPolygon({nan, 2}, *col, 1);
        },
        [&] {
            service.CutPolygon({2, 2}, *col, inf);
        },
        [&] {
            service.CutRoundedCorner({2, 2}, nan, 0);
        },
        [&] {
            service.CutExplosionHoleAt({2, 2}, 8, nan);
        },
        [&] {
            service.CutExplosionHoleAt({inf, 2}, 8, 5);
        },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        // A fresh capture for each call, so that the count of one shows that every rejected call
        // logs exactly once.
        engine::LogCapture log;
        calls[i]();
        EXPECT_EQ(log.Count("ignored"), 1);
        EXPECT_NEAR(ExactLiveArea(), 16.0, 1e-9);
    }
    EXPECT_TRUE(FakeEmitter::calls().empty());
}

TEST_F(CutTest, AbsurdInputNeverCrashes) {
    MakeFullField();
    const double before = ExactLiveArea();
    // Far away, nothing to cut.
    service.CutRoundHoleAt({1e30f, -1e30f}, 3, true);
    service.CutBoxHoleAt({-3e38f, 5}, {1e30f, 1e30f}, 1e20f, true);
    service.CutExplosionHoleAt({1e9f, 1e9f}, 1e30f, -1e30f);
    service.CutRoundedLine({1e30f, 1e30f}, {2e30f, 1e30f}, 3, true);
    // Compared as exactly as doubles allow: a cut that misses must not even re-round the outlines
    // it passes over.
    EXPECT_DOUBLE_EQ(ExactLiveArea(), before);
    // Non-positive sizes cut nothing.
    service.CutRoundHoleAt({20, 40}, 0, true);
    service.CutRoundHoleAt({20, 40}, -3, true);
    service.CutRoundedLine({20, 40}, {25, 45}, -1, true);
    service.CutBoxHoleAt({20, 40}, {0, 5}, 0, true);
    EXPECT_DOUBLE_EQ(ExactLiveArea(), before);
    // A stroke from the field out to far away still cuts the part inside the field.
    service.CutRoundedLine({20, 40}, {1e30f, 40}, 1, true);
    EXPECT_FALSE(SandAt({30, 40}));
    EXPECT_TRUE(SandAt({30, 42}));
    // Slivers: strips one path unit wide, straight and slanted, and a box whose edge lies
    // half a unit off a piece's edge.
    service.CutBoxHoleAt({6.005f, 10}, {3.99f, 20}, 0, true);
    service.CutBoxHoleAt({22, 30}, {3.99f, 1}, 0.01f, true);
    service.CutBoxHoleAt({34.0f, 60.005f}, {2, 8.0f}, 0, true);
    for (Poly* p : LivePieces()) {
        EXPECT_GT(p->area, 0);
        EXPECT_GT(p->collider()->fixtureCount(), 0);
        EXPECT_TRUE(terrain_test::IsSimple(p->path));
    }
    // A huge radius clears everything.
    service.CutRoundHoleAt({20, 40}, 1e30f, true);
    EXPECT_TRUE(LivePieces().empty());
}

}  // namespace
