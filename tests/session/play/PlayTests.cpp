// Gameplay through the real engine: level construction, digging, deliveries, completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "actors/BallScript.h"
#include "actors/BasketScript.h"
#include "actors/BombScript.h"
#include "actors/ObstacleScript.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/templates/ObstacleKinds.h"
#include "game/templates/Templates.h"
#include "game/templates/Tuning.h"
#include "support/PrefabManager.h"
#include "terrain/Poly.h"
#include "tests/session/play/GameTestSupport.h"

using namespace gametest;
using engine::Vec2;
using engine::Vec3;

namespace {

// Builds a level with soil in the listed (column, row) cells alone and with no balls or obstacles
// added. A LevelData left as constructed gives the full default grid instead, as the 160-piece
// test shows.
LevelData GridOnly(std::initializer_list<std::pair<int, int>> cells) {
    LevelData d;
    // The grid must have its full size before the loop writes through SoilIndex, because indexing
    // past the end of the vector is undefined.
    d.soilItems.assign(GameGlobals::soilColumns * GameGlobals::soilRows, false);
    for (auto [c, r] : cells) d.soilItems[LevelData::SoilIndex(c, r)] = true;
    return d;
}

// Adds nothing to the fixture; it gives these tests their suite name and access to session, gm()
// and the helpers.
class PlayTest : public GameFixture {};

// Every way into a level builds it in its theme, read once with the level: a catalogue level in
// its stage's, a level in no stage (the title's) in the first stage's, the player's own level in
// the one it was made with, an unknown id in that of level 1000 it falls back to; a restart
// keeps it.
TEST_F(PlayTest, EveryEntryBuildsTheLevelInItsOwnTheme) {
    const LevelData one = gametest::FixtureLevel("one_ball");
    // The fields are the level's id, its data, its place in the stage's order and its stage, so
    // 90301 belongs to stage 3 while the title level takes its theme from stage 1.
    StartGame({{90301, one, 100, 3}});
    LocalDB& db = *gm().localDB;
    const auto themeOfStage = [&](int stage) { return db.GetStageForID(stage)->theme_index; };
    ASSERT_NE(themeOfStage(1), themeOfStage(3)) << "the stages must differ for this to show";
    // The own level is saved with theme 4 and the call hands back its new id; the next line treats
    // 0 as a failed save.
    const int own = gm().SaveOwnLevel(0, LocalDB::kMyLevelsStage, 0, one, 4, false);
    ASSERT_NE(own, 0);
    ASSERT_NE(themeOfStage(1), 4);
    // Reads the theme afresh on every call, so each check below sees the level that was built
    // last.
    const auto built = [&] { return gm().inPlay.theme.index; };
    EXPECT_EQ(built(), themeOfStage(1)) << "the title level";

    gm().EnterLevel(90301);
    EXPECT_EQ(built(), themeOfStage(3));
    gm().RestartLevel();
    EXPECT_EQ(built(), themeOfStage(3)) << "a restart";
    gm().EnterLevel(own);
    EXPECT_EQ(built(), 4) << "an own level";
    gm().StartLevel(90301);
    EXPECT_EQ(built(), themeOfStage(3)) << "started by the game view";
    // No level has this id, so the fallback must show twice: in the level id that is recorded and
    // in the theme that is built.
    gm().EnterLevel(777777);
    EXPECT_EQ(gm().inPlay.lastLevel_id, GameGlobals::first_level_id);
    EXPECT_EQ(built(), themeOfStage(1)) << "an unknown id";
}

TEST_F(PlayTest, FullDefaultGridHas160PiecesOnNormalAndTallScreens) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        // Ends the game of the previous screen size before the next one starts, so the second pass
        // counts only its own pieces.
        session.reset();
        StartGame({{9101, LevelData{}}}, w, h);
        session->EnterLevel(9101);
        EXPECT_EQ(LivePieces().size(), 160u) << w << "x" << h;
        // A whole piece is 4 by 4 units, so its area is 16 and the full default grid covers 160 *
        // 16 = 2560.
        EXPECT_NEAR(SandArea(), 160 * 16.0f, 0.5f);
    }
}

// With every cell set, the sand also reaches the top row. On the same 1080 by 2340 screen the
// default grid stays at 160 pieces, and this one grows to 220.
TEST_F(PlayTest, TallScreensExtendSandThatReachesTheTop) {
    LevelData full;
    full.soilItems.assign(GameGlobals::soilColumns * GameGlobals::soilRows, true);
    StartGame({{9102, full}}, 1080, 2340);
    session->EnterLevel(9102);
    EXPECT_EQ(LivePieces().size(), 220u);
}

TEST_F(PlayTest, RoundedInnerCornersOfTwoCellGrids) {
    // Only the pieces that touch the vertex (8, 8) are looked at; corners elsewhere on the
    // border of these lonely cells are rounded as well.
    auto areaOf = [&](int px, int py) {
        // px and py count pieces, not cells. A cell is 8 units wide and holds 2 by 2 pieces, so
        // cell (0,0) owns pieces 0 and 1 each way, and its piece (1,1) has its far corner at
        // (8,8).
        for (Zandor::Poly* p : LivePieces())
            if (p->px == px && p->py == py) return p->area;
        // A missing piece yields -1, which fails the lower bound of 15.5 and the comparison with
        // 16 below, so it can't pass for a rounded or a whole one.
        return -1.0f;
    };
    // Cells (0,0) and (1,1) meet at (8,8): both get a rounded corner there.
    StartGame({{9103, GridOnly({{0, 0}, {1, 1}})}, {9104, GridOnly({{1, 0}, {0, 1}})}});
    session->EnterLevel(9103);
    // Piece (1,1) of cell (0,0) and piece (2,2) of cell (1,1) are the two that touch the vertex.
    // Each must lose between 0.1 and 0.5 of its 16 units.
    for (auto [px, py] : {std::pair{1, 1}, std::pair{2, 2}}) {
        EXPECT_LT(areaOf(px, py), 15.9f) << px << "," << py;
        EXPECT_GT(areaOf(px, py), 15.5f) << "only a sliver goes";
    }
    // Cells (1,0) and (0,1) meet at (8,8) too, and neither is rounded there.
    session->EnterLevel(9104);
    // Here piece (2,1) belongs to cell (1,0) and piece (1,2) to cell (0,1). The diagonal runs the
    // other way, and both must keep their full area.
    for (auto [px, py] : {std::pair{2, 1}, std::pair{1, 2}})
        EXPECT_NEAR(areaOf(px, py), 16.0f, 1e-3f) << px << "," << py;
}

TEST_F(PlayTest, TwoBallsAndBasketsTakeTheirColours) {
    LevelData d = FixtureLevel("two_balls_wall");
    StartGame({{9105, d}});
    session->EnterLevel(9105);
    EXPECT_EQ(gm().inPlay.totalBalls, 2);
    EXPECT_EQ(gm().attempt.ballsLeft, 2);
    auto balls = LevelComponents<BallScript>();
    auto baskets = LevelComponents<BasketScript>();
    ASSERT_EQ(balls.size(), 2u);
    ASSERT_EQ(baskets.size(), 2u);
    // Relies on LevelComponents returning balls and baskets in the order of d.ballItems, so that
    // index k means the same pair in all three lists.
    for (size_t k = 0; k < 2; ++k) {
        engine::GameObject* cup = baskets[k]->transform()->GetChild(0)->gameObject();
        // Compares the material itself, not its colour: the cup, the basket's first child, must
        // use the very one its ball has.
        EXPECT_EQ(cup->GetComponent<engine::MeshRenderer>()->material(), balls[k]->currentMaterial);
        const Vec3 p = balls[k]->transform()->position();
        EXPECT_NEAR(p.x, d.ballItems[k].startPos.x, 0.3f);
        EXPECT_FLOAT_EQ(p.z, Tuning::kBallDepth);
    }
    // Without this the loop would also pass if both pairs had been given one and the same
    // material.
    EXPECT_NE(balls[0]->currentMaterial, balls[1]->currentMaterial);
}

TEST_F(PlayTest, EveryObstacleKindIsBuiltOnceAtItsDepth) {
    LevelData d;
    const ObstacleType kinds[] = {
        ObstacleType::Wall,    ObstacleType::Box,      ObstacleType::IronBall,
        ObstacleType::Board,   ObstacleType::Trapdoor, ObstacleType::Peg,
        ObstacleType::CutHole, ObstacleType::Bomb,     ObstacleType::Star};
    // The nine obstacles stand 4 units apart, from x = 4 to x = 36.
    float x = 4;
    for (ObstacleType type : kinds) {
        Obstacle o;
        o.type = type;
        o.pos = Vec2{x, 30};
        o.length = 3;
        d.obstacles.push_back(o);
        x += 4;
    }
    StartGame({{9107, d}});
    session->EnterLevel(9107);
    std::set<engine::GameObject*> seen;
    // insert reports false for a pointer already in the set, so an object entered twice in
    // levelObjects fails here.
    for (engine::GameObject* obj : gm().inPlay.levelObjects)
        EXPECT_TRUE(seen.insert(obj).second) << obj->name() << " is listed twice";
    for (ObstacleType type : kinds) {
        const std::string name(ObstacleTemplateName(type));
        int found = 0;
        for (engine::GameObject* obj : gm().inPlay.levelObjects) {
            if (obj->name() != name) continue;
            ++found;
            EXPECT_FLOAT_EQ(obj->transform()->position().z, KindOf(type)->depth) << name;
        }
        // The count matters for zero as well as for two: if no object had the name, the depth
        // check in the loop would never have run.
        EXPECT_EQ(found, 1) << name;
    }
}

// While a level is built its pieces are cut over and over and only drawn once it stands: each
// face and side wall must be the one a build of the piece's final outline makes, on every
// piece, the ones the clearing cuts split off included.
TEST_F(PlayTest, EachPieceShowsTheFacesOfTheOutlineItEndsWith) {
    LevelData d = gametest::FixtureLevel("every_obstacle");
    // Filling the whole grid puts sand around every obstacle, so that their clearing cuts have
    // pieces to reshape and split.
    d.soilItems.assign(GameGlobals::soilColumns * GameGlobals::soilRows, true);
    StartGame({{9108, d}});
    session->EnterLevel(9108);
    // Holds copies of the mesh arrays. The rebuild below writes into the same meshes, so keeping
    // pointers would compare a mesh with itself. The defaulted operator compares every element
    // exactly, with no tolerance.
    struct Drawn {
        std::vector<Vec3> vertices, normals;
        std::vector<Vec2> uv;
        std::vector<int> triangles;
        bool operator==(const Drawn&) const = default;
    };
    const auto drawn = [](const engine::Mesh& m) {
        return Drawn{m.vertices, m.normals, m.uv, m.triangles};
    };
    int pieces = 0, reshaped = 0;
    for (engine::GameObject* obj : gm().inPlay.levelObjects) {
        auto* piece = obj->GetComponent<Zandor::Poly>();
        // levelObjects also holds balls, baskets and obstacles, which have no Poly; inactive
        // pieces are not shown and are left out too.
        if (!piece || !obj->activeSelf()) continue;
        ++pieces;
        // An uncut piece is a square with four points. A cut one can end with four as well, so
        // this count is a lower bound.
        if (piece->path.size() != 4) ++reshaped;
        // Once the level stands, no piece may still be holding back its faces, or what is read
        // next would not be its final mesh.
        EXPECT_FALSE(piece->facesHeld());
        const Drawn face = drawn(*piece->mesh), wall = drawn(*piece->bevelMesh);
        // Two empty meshes would compare equal, so a piece that was never drawn has to fail here.
        ASSERT_FALSE(face.triangles.empty());
        // Rebuilds the piece from its final outline. The path is passed as a copy, so the argument
        // is not the piece's own member while that piece is being updated.
        piece->UpdateMesh(ClipperLib::Path(piece->path));
        EXPECT_TRUE(face == drawn(*piece->mesh)) << "face of piece " << pieces;
        EXPECT_TRUE(wall == drawn(*piece->bevelMesh)) << "side wall of piece " << pieces;
    }
    // Guards against a loop that passes because it looked at few pieces or none.
    EXPECT_GT(pieces, 150);
    EXPECT_GT(reshaped, 20) << "the clearing cuts must have reshaped pieces for this to show";
}

TEST_F(PlayTest, UnknownObstacleTypeIsPlacedAndLeftAlone) {
    // The template is registered under the number of the type, since the kind has no name. The
    // object is created as "Mystery" but is looked up as "15" below, so the level build has to
    // rename it.
    TemplateRegistry::Register("15", [](engine::Scene& s) {
        engine::GameObject* o = s.CreateObject("Mystery");
        o->AddComponent<ObstacleScript>();
        return o;
    });
    LevelData d;
    Obstacle o;
    o.type = static_cast<ObstacleType>(15);
    o.pos = Vec2{12, 30};
    o.rotation = 30;
    d.obstacles.push_back(o);
    StartGame({{9106, d}});
    // The level keeps the default grid, so its sand is the full 2560 units if nothing is cut.
    const float before = 160 * 16.0f;
    session->EnterLevel(9106);
    engine::GameObject* mystery = nullptr;
    for (engine::GameObject* obj : gm().inPlay.levelObjects)
        if (obj->name() == "15") mystery = obj;
    ASSERT_NE(mystery, nullptr);
    EXPECT_NEAR(mystery->transform()->position().x, 12, 1e-4);
    EXPECT_FLOAT_EQ(mystery->transform()->position().z, 4);
    EXPECT_NEAR(mystery->transform()->eulerAngles().z, 30, 1e-4);
    EXPECT_NEAR(SandArea(), before, 0.5f) << "no clearing cut for an unknown kind";
    // The registry is static and would carry this entry into the tests that run after this one.
    TemplateRegistry::Unregister("15");
}

TEST_F(PlayTest, MissingTemplateEndsTheObstacleLoopOnly) {
    LevelData d = FixtureLevel("one_ball");
    for (ObstacleType t : {ObstacleType::Wall, ObstacleType::Peg, ObstacleType::Box}) {
        Obstacle o;
        o.type = t;
        // The position uses the list's size before the push, which puts the obstacles at x = 10,
        // 18 and 26. The kind without a template comes second, with one obstacle before it and one
        // after.
        o.pos = Vec2{10.0f + 8 * static_cast<float>(d.obstacles.size()), 30};
        d.obstacles.push_back(o);
    }
    StartGame({{9107, d}});
    TemplateRegistry::Unregister("Peg");
    // A prefab cached earlier could still be handed out after the template is gone; clearing the
    // cache forces the lookup to fail.
    PrefabManager::instance->clearCache();
    engine::LogCapture log;
    session->EnterLevel(9107);
    // Puts the removed template back before the checks, so that later tests find the full set.
    RegisterGameTemplates();
    EXPECT_TRUE(log.Contains("prefab not found:Peg"));
    // The wall is built before the lookup fails. The box after the peg has a template, yet it is
    // not built either, because the loop ends at the failure.
    EXPECT_EQ(LevelComponents<ObstacleScript>().size(), 1u) << "the wall only";
    EXPECT_EQ(gm().inPlay.totalBalls, 1) << "balls are built before obstacles";
    const auto& physics = session->scene().physics();
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(physics.NameToLayer("ball"),
                                                physics.NameToLayer("basket")));
}

// Digs from the ball down to its basket and waits for the delivery.
void DigToBasket(GameSession& s, Vec2 from, Vec2 to) {
    // Only draws the stroke; the callers wait for the ball themselves with RunUntil.
    s.Stroke({from, to});
}

TEST_F(PlayTest, StrokeFromBallToBasketCompletesTheLevel) {
    LevelData d = FixtureLevel("one_ball");
    // Both levels share a stage and have neighbouring places, 100 and 101, so completing 9108 has
    // a next level to unlock.
    StartGame({{9108, d, 100}, {9109, d, 101}});
    session->EnterLevel(9108);
    engine::LogCapture log;
    // The stroke ends one unit above the basket's position.
    DigToBasket(*session, d.ballItems[0].startPos, d.ballItems[0].basketPos + Vec2{0, 1});
    ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 20)) << log.Text();
    EXPECT_TRUE(log.Contains("level completed"));
    EXPECT_EQ(gm().attempt.ballsLeft, 0);
    auto stats = gm().localDB->GetLevelStats(9108);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->solved, 1);
    EXPECT_EQ(gm().playerData->score, 1);
    auto next = gm().localDB->GetLevelStats(9109);
    ASSERT_TRUE(next) << "the next level in the stage is unlocked";
    EXPECT_EQ(next->unlocked, 1);
}

// A star on the dug path is taken by the ball running through it; one beside it stays.
TEST_F(PlayTest, ABallRunningThroughAStarTakesItAndOnlyThatOne) {
    LevelData d = FixtureLevel("one_ball");
    const Vec2 from = d.ballItems[0].startPos, to = d.ballItems[0].basketPos + Vec2{0, 1};
    // The first star stands at the ball's own x and the second 12 units to the right, both at
    // height 35. This order is the one stars[0] and stars[1] rely on below.
    for (float x : {from.x, from.x + 12}) {
        Obstacle star;
        star.type = ObstacleType::Star;
        star.pos = Vec2{x, 35};
        d.obstacles.push_back(star);
    }
    StartGame({{9117, d}});
    session->EnterLevel(9117);
    // The pointers are gathered before the digging. A taken star is switched off, not removed from
    // the level, so both can still be asked afterwards.
    std::vector<engine::GameObject*> stars;
    for (engine::GameObject* obj : gm().inPlay.levelObjects)
        if (obj->name() == "Star") stars.push_back(obj);
    ASSERT_EQ(stars.size(), 2u);
    DigToBasket(*session, from, to);
    ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 20));
    EXPECT_FALSE(stars[0]->activeSelf()) << "the star on the way is taken";
    EXPECT_TRUE(stars[1]->activeSelf()) << "the star off the way stays";
}

// The wooden frame is a wall: a channel dug out to the side and down to the bottom keeps the
// ball inside the field, at rest against the wood, on both sides.
TEST_F(PlayTest, TheFrameHoldsABallDugToTheFieldsEdge) {
    struct Case {
        int id;
        float startX, edgeX, innerWall;
    };
    const float inset = GameGlobals::frameInset, width = GameGlobals::fieldWidth;
    // The second case mirrors the first. edgeX lies one unit from the field's edge, where the
    // finger digs, and innerWall is the inner face of the bar on that side.
    const Case cases[] = {{9120, 8, 1, inset}, {9121, 32, width - 1, width - inset}};
    std::vector<ExtraLevel> levels;
    for (const Case& c : cases) {
        LevelData d = FixtureLevel("one_ball");
        d.ballItems[0].startPos = Vec2{c.startX, 58};
        // The basket goes to the mirrored x, away from the channel, so the ball isn't delivered on
        // its way down.
        d.ballItems[0].basketPos = Vec2{width - c.startX, 30};
        levels.push_back({c.id, d});
    }
    StartGame(levels);
    for (const Case& c : cases) {
        session->EnterLevel(c.id);
        auto balls = LevelComponents<BallScript>();
        ASSERT_EQ(balls.size(), 1u);
        // Out to the edge, down along it and through the bottom of the field.
        session->Stroke({{c.startX, 58}, {c.edgeX, 54}, {c.edgeX, 1}, {20, -1}});
        session->RunSeconds(8);
        const Vec3 p = balls[0]->transform()->position();
        SCOPED_TRACE(testing::Message() << c.startX << ": " << p.x << "," << p.y);
        // A ball that has been switched off has no resting place to judge, so the position checks
        // need it to be active.
        ASSERT_TRUE(balls[0]->gameObject()->activeInHierarchy());
        EXPECT_GT(p.y, inset) << "the bottom bar holds the ball";
        EXPECT_GT(p.x, inset);
        EXPECT_LT(p.x, width - inset);
        // The tolerance is wider than the distance, so this only says that the ball is at most 2.8
        // units from the bar; the two checks above keep it on the inner side.
        EXPECT_NEAR(std::fabs(p.x - c.innerWall), 1.3f, 1.5f) << "it lies against the side bar";
        EXPECT_LT(p.y, 10.0f) << "it ran down the channel";
    }
}

TEST_F(PlayTest, DeliveriesCountOnlyMatchingColours) {
    LevelData d;
    const float xs[] = {8, 20, 32};
    // The three balls take the colour values 0, 1 and 2, each with its own basket straight below.
    for (int k = 0; k < 3; ++k) {
        BallItem b;
        b.ballColor = static_cast<BallItem::BallColor>(k);
        b.startPos = Vec2{xs[k], 58};
        b.basketPos = Vec2{xs[k], 10};
        d.ballItems.push_back(b);
    }
    StartGame({{9110, d}});
    session->EnterLevel(9110);
    auto balls = LevelComponents<BallScript>();
    ASSERT_EQ(balls.size(), 3u);
    engine::LogCapture log;
    // Two balls reported in their own baskets, the third in the green one.
    gm().BallEnteredBasket(balls[0], d.ballItems[0], true);
    gm().BallEnteredBasket(balls[1], d.ballItems[1], true);
    // The deliveries are reported by direct calls, without physics. The mismatch is logged and
    // must leave the count alone: 3 balls less 2 matching ones leaves 1, so the level stays open.
    gm().BallEnteredBasket(balls[2], d.ballItems[0], false);
    EXPECT_EQ(log.Count("wrong ball in wrong basket"), 1);
    EXPECT_EQ(gm().attempt.ballsLeft, 1);
    EXPECT_FALSE(log.Contains("level completed"));
    EXPECT_FALSE(session->levelCompleted());
}

TEST_F(PlayTest, BallRestingInAnotherColoursBasketIsReportedWrong) {
    // The green ball sits straight above the yellow ball's basket.
    LevelData d;
    // The fields are colour, start and basket. Green starts at x = 12, where yellow's basket
    // stands, and its own basket is at x = 30.
    BallItem green{BallItem::BallColor::Green, {12, 58}, {30, 10}};
    BallItem yellow{BallItem::BallColor::Yellow, {30, 58}, {12, 10}};
    d.ballItems = {green, yellow};
    StartGame({{9116, d}});
    session->EnterLevel(9116);
    engine::LogCapture log;
    session->Stroke({{12, 58}, {12, 11}});
    session->RunSeconds(10);
    // The ball lies in the basket for the rest of the ten seconds, yet it may be reported only
    // once.
    EXPECT_EQ(log.Count("wrong ball in wrong basket"), 1) << log.Text();
    // The yellow ball was never dug free and the green one doesn't count, so both are still to be
    // delivered.
    EXPECT_EQ(gm().attempt.ballsLeft, 2);
}

TEST_F(PlayTest, IdleLiftAddsFiveSecondsNotForty) {
    StartGame({{9111, FixtureLevel("one_ball")}});
    session->EnterLevel(9111);
    session->RunSeconds(40);
    engine::LogCapture log;
    session->Stroke({{5, 30}, {6, 30}});
    EXPECT_TRUE(log.Contains("too long idle, cap time"));
    // The 40 idle seconds before the lift are over the cap and are booked as 5.
    EXPECT_EQ(gm().localDB->GetLevelStats(9111)->time_spent, 5);
    session->RunSeconds(12);
    session->Stroke({{5, 30}});
    // A gap of 12 seconds is still counted in full, so the total is 5 + 12 = 17.
    EXPECT_EQ(gm().localDB->GetLevelStats(9111)->time_spent, 17);
}

TEST_F(PlayTest, TouchOverWidgetIsIgnoredUntilItMovesTenPixels) {
    StartGame({{9112, FixtureLevel("one_ball")}});
    session->EnterLevel(9112);
    engine::Input& input = session->scene().input();
    input.SetOverWidgetQuery([](int, Vec2) { return true; });  // everything is a button
    const float area = SandArea();
    // Input works in screen pixels, so the world point is converted first. The moves of 6 and 40
    // below are pixels measured from here.
    const Vec2 start = gm().WorldToScreen({10, 30});
    input.PointerDown(0, start);
    // Each pointer event gets a frame of its own, so that the landing, the small move and the
    // large one are handled one after the other.
    session->Frame();
    input.PointerMove(0, start + Vec2{6, 0});
    session->Frame();
    EXPECT_NEAR(SandArea(), area, 1e-3f) << "landing and small moves over a widget dig nothing";
    EXPECT_EQ(gm().attempt.touchingFingers, 0);
    input.PointerMove(0, start + Vec2{40, 0});
    session->Frame();
    EXPECT_LT(SandArea(), area - 1.0f) << "a finger that moved 10 pixels digs";
    input.PointerUp(0, start + Vec2{40, 0});
    session->Frame();
    // The landing was not counted as a touch, so the lift has to bring the count to exactly 0 and
    // not below it.
    EXPECT_EQ(gm().attempt.touchingFingers, 0) << "never negative";
}

TEST_F(PlayTest, PausePhysicsTwiceSendsPauseOnce) {
    StartGame({{9113, FixtureLevel("one_ball")}});
    session->EnterLevel(9113);
    engine::LogCapture log;
    gm().PausePhysics();
    // The second call must do nothing at all: no second pause message and no "not paused"
    // complaint. The same goes for the second resume.
    gm().PausePhysics();
    EXPECT_EQ(log.Count("Pause Physics"), 1);
    EXPECT_EQ(log.Count("not paused"), 0);
    gm().ResumePhysics();
    gm().ResumePhysics();
    EXPECT_EQ(log.Count("Resume Physics"), 1);
    EXPECT_EQ(log.Count("not paused"), 0);
}

TEST_F(PlayTest, WhilePausedTouchesDigNothing) {
    StartGame({{9114, FixtureLevel("one_ball")}});
    session->EnterLevel(9114);
    gm().PausePhysics();
    const float area = SandArea();
    // This stroke starts at (10, 30), where the widget test shows that a moving finger does dig,
    // so an unchanged area is due to the pause.
    session->Stroke({{10, 30}, {14, 30}});
    EXPECT_NEAR(SandArea(), area, 1e-3f);
}

// A level entered between two frames (a tap handled outside the frame loop, as the tests and
// the level tool do) has its first physics step while the level it replaces is only queued for
// destruction. The title level's bodies must be gone by then: otherwise an obstacle that finds
// them in its clearing hole is thrown out into the sand, its body far from its hole.
TEST_F(PlayTest, LevelEnteredFromTheTitleLeavesMovableObstaclesWhereItPutsThem) {
    const Vec2 positions[] = {{16, 26}, {13.5f, 26.5f}, {10, 30}, {20, 40}, {8, 20}};
    const struct {
        ObstacleType type;
        float length;
        float rotation;
    } kinds[] = {{ObstacleType::IronBall, 6, 0},
                 {ObstacleType::Bomb, 6, 0},
                 {ObstacleType::Box, 3, 0},
                 {ObstacleType::Board, 6, 20},
                 {ObstacleType::Trapdoor, 6, 0}};
    std::vector<ExtraLevel> levels;
    const LevelData base = FixtureLevel("iron_in_sand");
    int id = 9600;
    // Five kinds at five positions make 25 levels, with the ids 9600 to 9624.
    for (const auto& kind : kinds) {
        for (Vec2 pos : positions) {
            LevelData d = base;
            d.obstacles[0].type = kind.type;
            d.obstacles[0].pos = pos;
            d.obstacles[0].length = kind.length;
            d.obstacles[0].rotation = kind.rotation;
            levels.push_back({id++, d});
        }
    }
    StartGame(levels);
    for (const ExtraLevel& level : levels) {
        const Obstacle& o = level.data.obstacles[0];
        // Each round goes back to the title level and runs it briefly, so that its bodies are in
        // the world when the next level replaces it between two frames.
        gm().SetupMainMenu();
        session->RunSeconds(0.1f);
        session->EnterLevel(level.id);
        session->RunSeconds(1.0f);
        int bodies = 0;
        for (engine::GameObject* obj : gm().inPlay.levelObjects) {
            const auto* script = obj->GetComponent<ObstacleScript>();
            // index is the obstacle's place in the level data; only obstacle 0 was set up above
            // and has a known position.
            if (!script || script->index != 0) continue;
            // The trap door's moving part is its door, which turns on the hinge.
            engine::GameObject* mover = obj;
            Vec2 expected = o.pos;
            if (o.type == ObstacleType::Trapdoor) {
                ASSERT_GT(obj->transform()->childCount(), 0);
                mover = obj->transform()->GetChild(0)->gameObject();
                // The door's body sits at the hinge and not at the obstacle's own position, so it
                // is measured from there.
                expected = TrapdoorHinge(o);
            }
            const auto* rb = mover->GetComponent<engine::Rigidbody2D>();
            ASSERT_NE(rb, nullptr) << obj->name();
            ++bodies;
            const float moved = (rb->position() - expected).Length();
            EXPECT_LT(moved, 1.0f)
                << obj->name() << " at (" << o.pos.x << ", " << o.pos.y << ") moved to ("
                << rb->position().x << ", " << rb->position().y << ")";
            // The drawn position has to follow the body, or the obstacle would appear somewhere
            // else than where it collides.
            const Vec3 shown = mover->transform()->position();
            EXPECT_LT((Vec2{shown.x, shown.y} - rb->position()).Length(), 0.01f) << obj->name();
            float turn = std::fmod(std::fabs(rb->rotation() - o.rotation), 360.0f);
            // Takes the shorter way round the circle: a difference of 359 degrees becomes 1, so a
            // body just short of a full turn isn't taken for a twisted one.
            turn = std::min(turn, 360.0f - turn);
            EXPECT_LT(turn, 15.0f) << obj->name() << " at (" << o.pos.x << ", " << o.pos.y << ")";
        }
        // If no object matched index 0, the loop would have checked nothing and passed.
        EXPECT_GE(bodies, 1) << level.id;
    }
}

TEST_F(PlayTest, BombExplosionCutsStarHoleAndPushesActors) {
    LevelData d = FixtureLevel("one_ball");
    Obstacle bomb;
    bomb.type = ObstacleType::Bomb;
    bomb.pos = Vec2{20, 40};
    Obstacle box;
    box.type = ObstacleType::Box;
    // The box stands 8 units to the right of the bomb at the same height, so the push on it should
    // point along positive x.
    box.pos = Vec2{28, 40};
    box.length = 3;
    d.obstacles = {bomb, box};
    StartGame({{9115, d}});
    session->EnterLevel(9115);
    session->RunSeconds(0.1f);
    // Measured after the level is built, so the clearing cuts around bomb and box are already out
    // of the sum.
    const float area = SandArea();
    auto bombs = LevelComponents<BombScript>();
    ASSERT_EQ(bombs.size(), 1u);
    auto* boxBody =
        LevelComponents<ObstacleScript>()[1]->gameObject()->GetComponent<engine::Rigidbody2D>();
    auto* ballBody =
        LevelComponents<BallScript>()[0]->gameObject()->GetComponent<engine::Rigidbody2D>();
    engine::LogCapture log;
    // No frame runs between this call and the checks, so the hole and the velocities must come
    // from the call itself, before gravity or contacts can change them.
    bombs[0]->ExplodeNow();
    EXPECT_TRUE(log.Contains("trigger bomb explosion"));
    // 100 units is the area of more than six whole pieces.
    EXPECT_LT(SandArea(), area - 100.0f) << "the star hole is large";
    EXPECT_GT(boxBody->velocity().x, 1.0f) << "the box to the right is pushed right";
    EXPECT_GT(ballBody->velocity().y, 0.5f) << "the ball above is pushed up";
}

}  // namespace
