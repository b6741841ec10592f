// Obstacles and trap doors: impact and rolling sounds, bomb pushes, pause and resume, the
// recording thresholds and playback.
#include "tests/game/templates/ActorTestKit.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Calls obstacles the way the physics and the level do, with made-up contacts for the collision
// callbacks and broadcasts down the obstacles tree for explosions, pausing, recording and
// playback, then reads the sounds, velocities and frame entries that come out. A trap door needs
// its own helpers because its body sits on the child door while its root marks the hinge. The
// index given at creation is what ties an obstacle to its entries in a recording.
class ObstacleTest : public ActorTest {
  protected:
    // Null for a kind without a body of its own, such as a wall; the push test counts on that.
    static engine::Rigidbody2D* Body(engine::Component* o) {
        return o->gameObject()->GetComponent<engine::Rigidbody2D>();
    }
    // The position is the middle of the closed door and 6 its length, so the hinge lies 3 to the
    // right: a door made at (20, 40) has its hinge and its root at (23, 40).
    TrapDoorScript* MakeDoor(Vec2 pos, int index = 0) {
        return MakeObstacle<TrapDoorScript>(ObstacleType::Trapdoor, pos, index, 6);
    }
    static engine::Rigidbody2D* DoorBody(TrapDoorScript* t) {
        return t->door->GetComponent<engine::Rigidbody2D>();
    }
};

// ---- sounds ----

struct ObstacleTagCase {
    const char* tag;
    const char* clipPrefix;  // nullptr: silent
};

class ObstacleImpactSet : public ObstacleTest,
                          public ::testing::WithParamInterface<ObstacleTagCase> {};

TEST_P(ObstacleImpactSet, OnlySandPiecesWoodAndWallsSound) {
    ObstacleScript* box = MakeObstacle(ObstacleType::Box, {20, 40});
    // The block stands well clear of the box. Hit supplies the contact and its speed of 10, so no
    // physics step is needed and nothing else can make a sound.
    box->OnCollisionEnter2D(Hit(Block({30, 40}, {1, 10}, GetParam().tag), 10));
    if (!GetParam().clipPrefix) {
        EXPECT_TRUE(Played().empty());
        return;
    }
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_TRUE(StartsWith(Played()[0].clip, GetParam().clipPrefix)) << Played()[0].clip;
    EXPECT_NEAR(Played()[0].volume, 0.2f, 1e-6f);  // twice a ball's at the same speed
}

// The tag does not always name the clip: soil plays the sand clips while the sand tag is silent,
// and stone shares the clips of wall.
INSTANTIATE_TEST_SUITE_P(Tags, ObstacleImpactSet,
                         ::testing::Values(ObstacleTagCase{"soil", "impact_sand_"},
                                           ObstacleTagCase{"sand", nullptr},
                                           ObstacleTagCase{"wood", "impact_wood_"},
                                           ObstacleTagCase{"wall", "impact_wall_"},
                                           ObstacleTagCase{"stone", "impact_wall_"},
                                           ObstacleTagCase{"ball", nullptr},
                                           ObstacleTagCase{"Untagged", nullptr}));

TEST_F(ObstacleTest, ImpactRulesShareTheBallsThresholdAndBusyRule) {
    ObstacleScript* box = MakeObstacle(ObstacleType::Box, {20, 40});
    engine::GameObject* wood = Block({30, 40}, {1, 10}, "wood");
    engine::GameObject* wall = Block({10, 40}, {1, 10}, "wall");
    // Just under the threshold, which lies between this 0.9 and the 2 that follows.
    box->OnCollisionEnter2D(Hit(wood, 0.9f));
    EXPECT_TRUE(Played().empty());
    box->OnCollisionEnter2D(Hit(wood, 2));
    box->OnCollisionEnter2D(Hit(wall, 20));
    box->OnCollisionEnter2D(Hit(wood, 3));
    // Three hits above the threshold leave two sounds, the later one being the wood hit at 3. No
    // time passes between the calls, so the first clip is still playing when the others arrive.
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_NE(Played()[1].clip, Played()[0].clip);
    EXPECT_TRUE(StartsWith(Played()[1].clip, "impact_wood_"));
    // Volume is the speed over 50: 3 / 50 = 0.06, the same scale that gives 0.2 at a speed of 10.
    EXPECT_FLOAT_EQ(Played()[1].volume, 0.06f);
}

TEST_F(ObstacleTest, ObstaclesWithoutSourcesOrWithSoundOffStaySilent) {
    ObstacleScript* wall = MakeObstacle(ObstacleType::Wall, {20, 40});
    ObstacleScript* box = MakeObstacle(ObstacleType::Box, {20, 20});
    engine::GameObject* sand = Block({30, 40}, {1, 10}, "soil");
    // The wall is tried before the sound is switched off, so its silence comes from having no
    // sources and not from the setting.
    wall->OnCollisionEnter2D(Hit(sand, 10));
    wall->OnCollisionStay2D(Hit(sand, 10));
    // The box already exists at this point, so the setting has to be looked up at the hit and not
    // when the box is made.
    GameSettings::soundOn = false;
    box->OnCollisionEnter2D(Hit(sand, 10));
    box->OnCollisionStay2D(Hit(sand, 10));
    EXPECT_TRUE(Played().empty());
}

TEST_F(ObstacleTest, RollingLoopAndFade) {
    ObstacleScript* box = MakeObstacle(ObstacleType::Box, {20, 40});
    engine::GameObject* wall = Block({20, 30}, {10, 1}, "stone");
    Body(box)->SetVelocity({8, 0});
    // The contact speed is 0 here. The loop's volume comes from the body's own velocity, where 8
    // gives 0.4.
    box->OnCollisionStay2D(Hit(wall, 0));
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].clip, "roll_wall");
    EXPECT_NEAR(box->rollSource->volume(), 0.4f, 1e-6f);
    box->OnCollisionExit2D(Hit(wall, 0));
    // At 60 frames a second this is about 0.18 s, by which time the fade must have reached exactly
    // zero.
    Frames(11);
    EXPECT_EQ(box->rollSource->volume(), 0);
}

// ---- bomb pushes ----

struct PushCase {
    ObstacleType type;
    Vec2 offset;  // from the bomb
    // The size of the push in three dimensions, before the part that points along z is taken off.
    float impulse;
};

class ObstaclePush : public ObstacleTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ObstaclePush, ThreeHundredOverDistanceHalvedForBombs) {
    const PushCase& c = GetParam();
    auto* bomb = MakeObstacle<BombScript>(ObstacleType::Bomb, {20, 40}, 0);
    ObstacleScript* o = MakeObstacle(c.type, Vec2{20, 40} + c.offset, 1, 2);
    const Vec3 d = o->transform()->position() - bomb->transform()->position();
    // Sent to the whole tree, so the bomb that exploded hears its own message as well.
    scene.SendMessageToTree(obstacles, "BombDidExplode", engine::MessageArg(bomb));
    engine::Rigidbody2D* rb = Body(o);
    // The body starts at rest and no step is taken, so velocity times mass is exactly the impulse
    // received. A kind without a body counts as 0, which is what the wall's case expects.
    const float got = rb ? (rb->velocity() * rb->mass()).Length() : 0;
    // The z gap between obstacles (z 4) and bombs (z 2) counts in the distance, not the push.
    const float xy = std::sqrt(d.x * d.x + d.y * d.y) / d.Length();
    // A 2D body takes the x and y parts alone. For the box at (3, 0) with a z gap of 2 the share
    // is 3 / sqrt(13) = 0.832, so 50 becomes 41.6.
    EXPECT_NEAR(got, c.impulse * xy, 1e-3f);
    EXPECT_EQ(Body(bomb)->velocity(), Vec2{});  // its own obstacle is skipped
}

// The cases also fix the limits of the push. The box is sqrt(13) = 3.6 away, where 300 / 3.6 = 83
// is held down to 50; the iron ball is sqrt(904) = 30.07 away, where 9.98 is raised to 10. The
// bomb at 12 gets 300 / 12 = 25, halved to 12.5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ObstaclePush,
    ::testing::Values(PushCase{ObstacleType::Box, {3, 0}, 50},
                      PushCase{ObstacleType::Bomb, {6, 0}, 25},
                      PushCase{ObstacleType::Bomb, {0, 12}, 12.5f},
                      PushCase{ObstacleType::IronBall, {-30, 0}, 10},
                      PushCase{ObstacleType::Board, {0, -20}, 300 / std::sqrt(404.0f)},
                      PushCase{ObstacleType::Wall, {3, 0}, 0}));

TEST_F(ObstacleTest, TrapDoorIsPushedAtAPointLeftOfTheField) {
    auto* bomb = MakeObstacle<BombScript>(ObstacleType::Bomb, {20, 20}, 0);
    TrapDoorScript* door = MakeDoor({20, 40}, 1);  // hinge at (23, 40), door to the left
    engine::LogCapture log;
    scene.SendMessageToTree(obstacles, "BombDidExplode", engine::MessageArg(bomb));
    EXPECT_EQ(log.Count("here"), 2);
    engine::Rigidbody2D* rb = DoorBody(door);
    // Pushed up and to the right at (-12, 0), below-left of its centre: it turns clockwise.
    EXPECT_GT(rb->velocity().y, 0);
    // Negative is clockwise. From the door's centre at (20, 40) the point lies at (-32, -40), so a
    // push (x, y) there turns the door by 40x - 32y. That is below zero for a steep push, as from
    // a bomb 20 below the hinge and 3 to its left.
    EXPECT_LT(rb->angularVelocity(), 0);
}

// ---- pause ----

struct PauseCase {
    const char* name;
    ObstacleType type;
};

class ObstaclePause : public ObstacleTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(ObstaclePause, SecondPauseKeepsTheFirstVelocities) {
    ObstacleScript* o = MakeObstacle(GetParam().type, {20, 40});
    // For a trap door the speeds belong to the child's body, so the kind decides which body is
    // watched.
    auto* door = dynamic_cast<TrapDoorScript*>(o);
    engine::Rigidbody2D* rb = door ? DoorBody(door) : Body(o);
    ASSERT_NE(rb, nullptr);
    rb->SetVelocity({2, 5});
    rb->SetAngularVelocity(-45);
    engine::LogCapture log;
    scene.SendMessageToTree(obstacles, "Pause");
    EXPECT_TRUE(rb->isKinematic());
    Steps(3);
    // The body is held by now. Storing its speeds a second time would overwrite the (2, 5) and -45
    // that Resume has to give back.
    scene.SendMessageToTree(obstacles, "Pause");
    // The trap door alone logs a repeated Pause; the other kinds ignore it silently.
    EXPECT_EQ(log.Count("already paused"), door ? 1 : 0);
    scene.SendMessageToTree(obstacles, "Resume");
    EXPECT_FALSE(rb->isKinematic());
    // No step is taken after Resume, so gravity has not yet changed the speed and an exact
    // comparison is possible.
    EXPECT_EQ(rb->velocity(), (Vec2{2, 5}));
    EXPECT_NEAR(rb->angularVelocity(), -45, 1e-3f);
    scene.SendMessageToTree(obstacles, "Resume");
    // The count covers both calls, so the first Resume must have logged nothing.
    EXPECT_EQ(log.Count("not paused"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObstaclePause,
                         ::testing::Values(PauseCase{"Box", ObstacleType::Box},
                                           PauseCase{"Bomb", ObstacleType::Bomb},
                                           PauseCase{"Trapdoor", ObstacleType::Trapdoor}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleTest, WithoutABodyPauseResumeAndPushesDoNothing) {
    ObstacleScript* wall = MakeObstacle(ObstacleType::Wall, {20, 40});
    auto* bomb = MakeObstacle<BombScript>(ObstacleType::Bomb, {25, 40}, 1);
    engine::LogCapture log;
    // Resume without an earlier Pause logs "not paused" on an obstacle with a body. Here the
    // missing body has to be noticed first, or the log check below fails.
    wall->Resume();
    wall->Pause();
    wall->BombDidExplode(bomb);
    // Pause must not even set the flag, since there are no speeds to give back.
    EXPECT_FALSE(wall->paused);
    EXPECT_FALSE(log.Contains("not paused"));
    EXPECT_EQ(wall->transform()->position(), (Vec3{20, 40, 4}));
}

// ---- recording and playback ----

struct ObstacleRecordCase {
    Vec2 move;
    bool recorded;
};

class ObstacleRecord : public ObstacleTest,
                       public ::testing::WithParamInterface<ObstacleRecordCase> {};

TEST_P(ObstacleRecord, RestingBoxRecordsOnceThenOnlyAfterAHundredth) {
    ObstacleScript* box = MakeObstacle(ObstacleType::Box, {20, 40}, 4);
    SolutionPlaybackFrame first;
    scene.SendMessageToTree(obstacles, "RecordChanges", engine::MessageArg(&first));
    // With no earlier entry to compare against, the box is recorded although it has not moved.
    ASSERT_EQ(first.pList.size(), 1u);
    EXPECT_EQ(first.pList[0],
              SolutionPlayback(PlaybackItem::obstacle, 4, {20, 40}, 0, PlaybackAction::Default));
    box->transform()->SetPosition(Vec3{20, 40, 4} + engine::ToVec3(GetParam().move));
    SolutionPlaybackFrame next;
    scene.SendMessageToTree(obstacles, "RecordChanges", engine::MessageArg(&next));
    EXPECT_EQ(next.pList.size(), GetParam().recorded ? 1u : 0u);
}

// The limit of 0.01 applies to the distance, not to each axis: (0.008, 0.008) is 0.0113 long and
// is recorded, while 0.009 along x is not.
INSTANTIATE_TEST_SUITE_P(Moves, ObstacleRecord,
                         ::testing::Values(ObstacleRecordCase{{0, 0}, false},
                                           ObstacleRecordCase{{0.009f, 0}, false},
                                           ObstacleRecordCase{{0.008f, 0.008f}, true},
                                           ObstacleRecordCase{{0, 2}, true}));

struct DoorTurnCase {
    float degrees;  // the door's turn since the last entry
    bool recorded;
    float angle;  // recorded, in [0, 360)
};

class TrapDoorRecord : public ObstacleTest, public ::testing::WithParamInterface<DoorTurnCase> {};

TEST_P(TrapDoorRecord, RecordsTheHingeAndTheDoorsAngleAfterATenthOfADegree) {
    TrapDoorScript* door = MakeDoor({20, 40}, 2);
    // Turned away from rest first, because a door at rest would give no first entry to measure
    // from.
    door->door->transform()->SetEulerAngles({0, 0, 10});
    SolutionPlaybackFrame first;
    scene.SendMessageToTree(obstacles, "RecordChanges", engine::MessageArg(&first));
    ASSERT_EQ(first.pList.size(), 1u);
    door->door->transform()->SetEulerAngles({0, 0, 10 + GetParam().degrees});
    engine::LogCapture log;
    SolutionPlaybackFrame next;
    scene.SendMessageToTree(obstacles, "RecordChanges", engine::MessageArg(&next));
    ASSERT_EQ(next.pList.size(), GetParam().recorded ? 1u : 0u);
    EXPECT_EQ(log.Count("trapdoor record: "), GetParam().recorded ? 1 : 0);
    if (!GetParam().recorded) return;
    EXPECT_TRUE(log.Contains(" index:2"));
    // The entry holds the hinge at (23, 40), not the (20, 40) the door was made with.
    EXPECT_EQ(next.pList[0], SolutionPlayback(PlaybackItem::obstacle, 2, {23, 40}, GetParam().angle,
                                              PlaybackAction::Default));
}

// Small turns of either sign stay under the limit of 0.1. The last case goes from 10 to 10 - 30 =
// -20, which is recorded as 360 - 20 = 340.
INSTANTIATE_TEST_SUITE_P(Turns, TrapDoorRecord,
                         ::testing::Values(DoorTurnCase{0.05f, false, 0},
                                           DoorTurnCase{-0.09f, false, 0},
                                           DoorTurnCase{0.2f, true, 10 + 0.2f},
                                           DoorTurnCase{-30, true, 340}));

// A box differs here: it gets a first entry even when it has not moved.
TEST_F(ObstacleTest, TrapDoorAtRestRecordsNothingAtFirst) {
    MakeDoor({20, 40});
    SolutionPlaybackFrame frame;
    scene.SendMessageToTree(obstacles, "RecordChanges", engine::MessageArg(&frame));
    EXPECT_TRUE(frame.pList.empty());
}

TEST_F(ObstacleTest, PlaybackPlacesTheNamedObstacleAndTurnsTheDoor) {
    ObstacleScript* box = MakeObstacle(ObstacleType::Box, {20, 40}, 0);
    TrapDoorScript* door = MakeDoor({10, 20}, 1);
    const SolutionPlayback toBox(PlaybackItem::obstacle, 0, {5.5f, 6.25f}, 12.5f,
                                 PlaybackAction::Default);
    const SolutionPlayback toDoor(PlaybackItem::obstacle, 1, {14, 21}, -40,
                                  PlaybackAction::Default);
    // Shares index 0 with the box but names a ball. If the item kind were not checked, this last
    // message would move the box to (1, 1).
    const SolutionPlayback ball(PlaybackItem::ball, 0, {1, 1}, 0, PlaybackAction::Default);
    for (const SolutionPlayback* e : {&toBox, &toDoor, &ball})
        scene.SendMessageToTree(obstacles, "Playback", engine::MessageArg(e));
    // An entry carries x and y; the obstacle keeps its own z of 4.
    EXPECT_NEAR(engine::Distance(box->transform()->position(), Vec3{5.5f, 6.25f, 4}), 0, 1e-5f);
    EXPECT_NEAR(box->transform()->eulerAngles().z, 12.5f, 1e-4f);
    EXPECT_NEAR(engine::Distance(door->transform()->position(), Vec3{14, 21, 4}), 0, 1e-5f);
    // The root takes the position and stays unturned, while the angle goes to the child door.
    EXPECT_NEAR(door->transform()->eulerAngles().z, 0, 1e-4f);
    EXPECT_NEAR(door->door->transform()->eulerAngles().z, -40, 1e-4f);
}

}  // namespace
