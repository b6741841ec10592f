// The ball's rules: motion and judging, impacts, rolling, basket light, triggers, bombs,
// pause and the recording messages.
#include <cmath>

#include "tests/game/templates/ActorTestKit.h"

using engine::Vec2;
using engine::Vec3;
using Color = BallItem::BallColor;

namespace {

class BallTest : public ActorTest {
  protected:
    // A level whose one basket has its rest point (basketPos + (0, 0.67)) at `rest`.
    void BasketRestAt(Vec2 rest, Color color) {
        // Adds only the level's entry, with no basket object in the scene, because judging goes by
        // the level's data. For a rest point of (20, 40) the stored basketPos is (20, 39.33).
        BallItem item;
        item.ballColor = color;
        item.basketPos = rest - Vec2{0, 0.67f};
        host.level.ballItems.push_back(item);
    }
    void Roll(BallScript* ball, Vec2 v) {
        // Changes the physics body only. The ball's own vel and speed, which hold the values of
        // the last step, stay as they were, and tests that depend on them set them by hand.
        ball->gameObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity(v);
    }
    static Vec2 Velocity(BallScript* ball) {
        return ball->gameObject()->GetComponent<engine::Rigidbody2D>()->velocity();
    }
};

// ---- motion rule ----

struct MotionCase {
    float start;     // units/s, alone in empty space
    bool moving;     // the rule has taken the ball over
    float afterTen;  // speed after ten physics steps
};

class BallMotion : public BallTest, public ::testing::WithParamInterface<MotionCase> {};

// With no gravity and nothing to touch, any change of speed comes from the ball's own rule.
TEST_P(BallMotion, DampsOnlyMovingBallsBelowTwo) {
    const MotionCase& c = GetParam();
    BallScript* ball = MakeBall({20, 40});
    Roll(ball, {c.start, 0});
    Steps(10);
    EXPECT_EQ(ball->isMoving, c.moving);
    EXPECT_NEAR(Velocity(ball).Length(), c.afterTen, 1e-4f);
}

// Exactly 0.5 does not start the rule, while 0.6 does and loses 10 x 0.01, ending at 0.5. That
// ball still counts as moving, so the starting threshold does not apply again once the rule has
// taken over. At 3.0 the ball is moving too, but above 2 it keeps its speed.
INSTANTIATE_TEST_SUITE_P(Speeds, BallMotion,
                         ::testing::Values(MotionCase{0.4f, false, 0.4f},
                                           MotionCase{0.5f, false, 0.5f},
                                           MotionCase{0.6f, true, 0.5f},
                                           MotionCase{1.5f, true, 1.4f},
                                           MotionCase{3.0f, true, 3.0f}));

TEST_F(BallTest, CreepingRestingBallIsNeverJudged) {
    // Ten steps at 0.4 cover 0.08 units: the ball stays within reach of the rest point.
    BasketRestAt({20, 40}, Color::Green);
    BallScript* ball = MakeBall({20, 40});
    Roll(ball, {0.4f, 0});
    Steps(10);
    // Place and colour would both pass, so the only thing holding back a verdict is that the ball
    // never counted as moving.
    EXPECT_TRUE(host.reports.empty());
    EXPECT_FALSE(ball->inBasket);
}

TEST_F(BallTest, SlowBallLosesAHundredthPerStepThenStopsAndIsJudged) {
    // From 1.5 the ball moves at 1.49, 1.48, ... 0.01 for one step each: 0.02 s x 111.75 units/s
    // summed = 2.235 units, then it is stopped.
    BasketRestAt({20 + 2.235f, 40}, Color::Green);
    BallScript* ball = MakeBall({20, 40});
    Roll(ball, {1.5f, 0});
    int steps = 0;
    float previous = 1.5f;
    // isMoving is still false before the first step, so the step count lets the loop begin.
    while (ball->isMoving || steps == 0) {
        Steps(1);
        ++steps;
        const float now = Velocity(ball).Length();
        // The step that stops the ball is left out, since it sets the speed to zero whatever was
        // left of it.
        if (now > 0) {
            EXPECT_NEAR(previous - now, 0.01f, 1e-4f) << "step " << steps;
        }
        previous = now;
        // Ends the test instead of looping forever if the ball never comes to rest.
        ASSERT_LT(steps, 200);
    }
    // 1.5 / 0.01 = 150 steps, with one step of slack for rounding in the repeated subtraction.
    EXPECT_NEAR(steps, 150, 1);
    EXPECT_EQ(Velocity(ball), Vec2{});
    // A single report shows that no verdict was given on the way, only at the stop.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].ball, ball);
    EXPECT_TRUE(host.reports[0].correctColor);
}

// ---- basket check ----

struct BasketCase {
    // Added to the rest point at (20, 40) to place the ball; the reach is a distance from that
    // point.
    Vec2 offset;  // ball position relative to the rest point
    Color basket;
    bool reported;
    bool correct;
};

class BallBasketCheck : public BallTest, public ::testing::WithParamInterface<BasketCase> {};

TEST_P(BallBasketCheck, JudgesOnceWithinReachOfTheRestPoint) {
    const BasketCase& c = GetParam();
    // The search has to go past this far entry, so code that looked only at the first basket would
    // report nothing.
    BasketRestAt({10, 10}, Color::Blue);  // a basket elsewhere, listed first
    BasketRestAt({20, 40}, c.basket);
    BallScript* ball = MakeBall(Vec2{20, 40} + c.offset, Color::Green);
    ball->CheckBallInBasket();
    // The second call must add no report, because inBasket was set by the first.
    ball->CheckBallInBasket();
    ASSERT_EQ(host.reports.size(), c.reported ? 1u : 0u);
    // The mark means judged, not correct: it is set for a ball of the wrong colour as well.
    EXPECT_EQ(ball->inBasket, c.reported);
    if (!c.reported) return;
    EXPECT_EQ(host.reports[0].correctColor, c.correct);
    // The report must carry the item of the basket that was reached, not the blue one listed
    // before it.
    EXPECT_EQ(host.reports[0].basketItem.basketPos, (Vec2{20, 40 - 0.67f}));
}

// 0.14 is within reach and 0.16 is not. The last case has 0.11 on each axis but a distance of
// about 0.156, so it fails where a check of each axis by itself would pass. Yellow is reported
// with correct set to false.
INSTANTIATE_TEST_SUITE_P(Places, BallBasketCheck,
                         ::testing::Values(BasketCase{{0.1f, 0}, Color::Green, true, true},
                                           BasketCase{{0, -0.14f}, Color::Green, true, true},
                                           BasketCase{{0.1f, 0}, Color::Yellow, true, false},
                                           BasketCase{{0.16f, 0}, Color::Green, false, false},
                                           BasketCase{{0.11f, 0.11f}, Color::Green, false, false}));

TEST_F(BallTest, JudgedBallIsNotJudgedAgainAfterAPush) {
    BasketRestAt({20, 40}, Color::Yellow);  // the wrong colour: marked, never judged again
    BallScript* ball = MakeBall({20, 40}, Color::Green);
    ball->CheckBallInBasket();
    // Coming to a stop and resuming both lead to the basket check, so the ball goes through the
    // two after its first verdict. The pushes of 0.8 are fast enough to count as moving.
    Roll(ball, {0.8f, 0});
    Steps(2);
    Roll(ball, {-0.8f, 0});
    while (ball->isMoving) Steps(1);
    ball->Pause();
    ball->Resume();
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_FALSE(host.reports[0].correctColor);
}

TEST_F(BallTest, NoLevelNoJudgement) {
    // With no host there is no level to read, and the ball must cope with that from its Setup
    // onward. It stays unmarked.
    ActorHost::instance.Reset();
    BallScript* ball = MakeBall({20, 40});
    ball->CheckBallInBasket();
    EXPECT_FALSE(ball->inBasket);
}

// ---- impacts ----

struct ImpactCase {
    float speed;
    bool sound;
    float volume;
    bool squash;
};

class BallImpact : public BallTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(BallImpact, VolumeBySpeedAndSquashOnlyOnHardKnocks) {
    const ImpactCase& c = GetParam();
    Frames(30);  // past the first 0.3 s, when no squash may start
    BallScript* ball = MakeBall({20, 40});
    engine::GameObject* wall = Block({30, 40}, {1, 10}, "wood");
    // Hit reports its velocity along x, so the 90 degrees can come only from the contact point,
    // 1.4 above the ball's centre.
    ball->OnCollisionEnter2D(Hit(wall, c.speed, {20, 41.4f}));
    EXPECT_FLOAT_EQ(ball->ballAngle.z, 90);  // the contact was straight above
    ASSERT_EQ(Played().size(), c.sound ? 1u : 0u);
    if (c.sound) {
        EXPECT_TRUE(StartsWith(Played()[0].clip, "impact_wood_")) << Played()[0].clip;
        EXPECT_NEAR(Played()[0].volume, c.volume, 1e-6f);
    }
    EXPECT_EQ(ball->lastSquish > 0, c.squash);
    // The squash scales a separate child object, and x is the axis that narrows.
    EXPECT_EQ(ball->scaleObject->localScale().x < 1, c.squash);
}

// The volume is a hundredth of the speed, so 3 gives 0.03. Below 1 there is no sound at all. At 6
// the ball still keeps its shape, and at 8 it is squashed.
INSTANTIATE_TEST_SUITE_P(Speeds, BallImpact,
                         ::testing::Values(ImpactCase{0.9f, false, 0, false},
                                           ImpactCase{1.0f, true, 0.01f, false},
                                           ImpactCase{3.0f, true, 0.03f, false},
                                           ImpactCase{6.0f, true, 0.06f, false},
                                           ImpactCase{8.0f, true, 0.08f, true}));

TEST_F(BallTest, NoSquashWithinThreeTenthsOfASecondOfTheLast) {
    Frames(30);
    BallScript* ball = MakeBall({20, 40});
    engine::GameObject* wall = Block({30, 40}, {1, 10}, "wall");
    ball->OnCollisionEnter2D(Hit(wall, 8));
    const float first = ball->lastSquish;
    Frames(17);  // 0.28 s later
    ball->OnCollisionEnter2D(Hit(wall, 8));
    // A refused knock must leave the saved time alone. If it moved the time forward, the third
    // knock, two frames later, would be refused as well.
    EXPECT_EQ(ball->lastSquish, first);
    Frames(2);  // 0.32 s later
    ball->OnCollisionEnter2D(Hit(wall, 8));
    EXPECT_GT(ball->lastSquish, first);
}

TEST_F(BallTest, SquashSettlesBackToRoundWithinASecond) {
    Frames(30);
    BallScript* ball = MakeBall({20, 40});
    ball->OnCollisionEnter2D(Hit(Block({30, 40}, {1, 10}, "wall"), 40));
    // Full strength at 40 units/s: 10 % narrower and 10 % taller at first.
    EXPECT_NEAR(ball->scaleObject->localScale().x, 0.9f, 1e-5f);
    EXPECT_NEAR(ball->scaleObject->localScale().y, 1.1f, 1e-5f);
    // 51 x 0.02 = 1.02, just past the full second of the squash, although only 0.85 s of frame
    // time goes by.
    Frames(51);  // 0.02 s of squash per frame
    EXPECT_EQ(ball->scaleObject->localScale(), (Vec3{1, 1, 1}));
}

struct TagCase {
    const char* tag;
    const char* clipPrefix;
};

class BallImpactSet : public BallTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(BallImpactSet, ChosenByTheTagOfWhatWasHit) {
    BallScript* ball = MakeBall({20, 40});
    // Speed 3 is enough to sound and too low to squash, so no frames need to pass first.
    ball->OnCollisionEnter2D(Hit(Block({30, 40}, {1, 10}, GetParam().tag), 3));
    ASSERT_EQ(Played().size(), 1u);
    // Only the prefix is compared, since a set holds several clips and which one plays is not
    // fixed here.
    EXPECT_TRUE(StartsWith(Played()[0].clip, GetParam().clipPrefix)) << Played()[0].clip;
    EXPECT_EQ(Played()[0].source, "Impact");
}

// Several tags share a set: soil sounds like sand and stone like wall. An object without a tag of
// its own falls back to sand.
INSTANTIATE_TEST_SUITE_P(
    Tags, BallImpactSet,
    ::testing::Values(TagCase{"sand", "impact_sand_"}, TagCase{"soil", "impact_sand_"},
                      TagCase{"wood", "impact_wood_"}, TagCase{"wall", "impact_wall_"},
                      TagCase{"stone", "impact_wall_"}, TagCase{"ball", "impact_ball_"},
                      TagCase{"Untagged", "impact_sand_"}));

TEST_F(BallTest, BusySourceBlocksAnotherSetButNotItsOwn) {
    BallScript* ball = MakeBall({20, 40});
    engine::GameObject* wood = Block({30, 40}, {1, 10}, "wood");
    engine::GameObject* sand = Block({10, 40}, {1, 10}, "soil");
    ball->OnCollisionEnter2D(Hit(wood, 3));
    // Harder than the first hit, yet silent: what counts is that the source is busy with the wood
    // set, not which hit is stronger.
    ball->OnCollisionEnter2D(Hit(sand, 5));
    ASSERT_EQ(Played().size(), 1u);
    // The source is still busy, but a hit from the set already playing may sound over it.
    ball->OnCollisionEnter2D(Hit(wood, 4));
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_TRUE(StartsWith(Played()[1].clip, "impact_wood_"));
    EXPECT_NE(Played()[1].clip, Played()[0].clip);
    engine::Audio::null()->FinishAll();  // the wood sound is over: sand may sound now
    ball->OnCollisionEnter2D(Hit(sand, 5));
    ASSERT_EQ(Played().size(), 3u);
    EXPECT_TRUE(StartsWith(Played()[2].clip, "impact_sand_"));
}

TEST_F(BallTest, SoundSwitchedOffSilencesImpactsAndRolling) {
    // The fixture's constructor turns sound on again, so this does not carry over to the next
    // test.
    GameSettings::soundOn = false;
    BallScript* ball = MakeBall({20, 40});
    engine::GameObject* sand = Block({30, 40}, {1, 10}, "soil");
    // At 8 this would be heard with sound on, so the empty list is due to the setting.
    ball->OnCollisionEnter2D(Hit(sand, 8));
    ball->OnCollisionStay2D(Hit(sand, 8));
    EXPECT_TRUE(Played().empty());
}

// ---- rolling ----

TEST_F(BallTest, RollingLoopFollowsTheSurfaceAndTheSpeed) {
    BallScript* ball = MakeBall({20, 40});
    engine::GameObject* sand = Block({20, 38}, {10, 1}, "soil");
    engine::GameObject* wood = Block({20, 30}, {10, 1}, "wood");
    Roll(ball, {10, 0});
    // Hit passes speed 0, so the volume must come from the ball's own velocity: 10 gives 0.5.
    ball->OnCollisionStay2D(Hit(sand, 0));
    ball->OnCollisionStay2D(Hit(sand, 0));
    ASSERT_EQ(Played().size(), 1u);  // the same loop is not restarted
    EXPECT_EQ(Played()[0].clip, "roll_sand");
    EXPECT_TRUE(Played()[0].loop);
    EXPECT_EQ(Played()[0].source, "Roll");
    EXPECT_NEAR(ball->rollSource->volume(), 0.5f, 1e-6f);
    // A twentieth of 30 would be 1.5, so this shows the cap at 1. The new surface also needs a
    // loop of its own, hence the second entry.
    Roll(ball, {30, 0});
    ball->OnCollisionStay2D(Hit(wood, 0));
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[1].clip, "roll_wood");
    EXPECT_FLOAT_EQ(ball->rollSource->volume(), 1.0f);
}

TEST_F(BallTest, RollingLoopFadesOutWhenContactEnds) {
    BallScript* ball = MakeBall({20, 40});
    engine::GameObject* sand = Block({20, 38}, {10, 1}, "soil");
    engine::GameObject* wood = Block({20, 30}, {10, 1}, "wood");
    Roll(ball, {10, 0});
    ball->OnCollisionStay2D(Hit(sand, 0));
    ball->OnCollisionExit2D(Hit(wood, 0));  // not the loop that plays: no fade
    // Gives a wrongly started fade time to show in the volume.
    Frames(3);
    EXPECT_NEAR(ball->rollSource->volume(), 0.5f, 1e-6f);
    ball->OnCollisionExit2D(Hit(sand, 0));
    Frames(5);  // 0.1 s of the 0.2 s fade, whatever the frame time
    const float midway = ball->rollSource->volume();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 0.5f);
    // Eleven frames in all make 0.22 s by the fade's own clock, past its end at 0.2 s.
    Frames(6);
    EXPECT_EQ(ball->rollSource->volume(), 0);
}

TEST_F(BallTest, ContactStayCancelsTheFade) {
    BallScript* ball = MakeBall({20, 40});
    engine::GameObject* sand = Block({20, 38}, {10, 1}, "soil");
    Roll(ball, {10, 0});
    ball->OnCollisionStay2D(Hit(sand, 0));
    ball->OnCollisionExit2D(Hit(sand, 0));
    Frames(2);
    // Renewed contact must both bring the volume back and stop the fade that is under way.
    ball->OnCollisionStay2D(Hit(sand, 0));
    // 12 x 0.02 = 0.24 s, longer than a whole fade, so one that was still running would have
    // reached silence.
    Frames(12);
    EXPECT_NEAR(ball->rollSource->volume(), 0.5f, 1e-6f);
}

// ---- sand grazing ----

struct GrazeCase {
    Vec2 before;  // velocity at the last step
    Vec2 after;   // velocity the physics left after the contact
    float speed;  // expected speed along `after`
};

class BallGraze : public BallTest, public ::testing::WithParamInterface<GrazeCase> {};

TEST_P(BallGraze, KeepsSpeedAlongItsPathLosingATenth) {
    const GrazeCase& c = GetParam();
    BallScript* ball = MakeBall({20, 40});
    // No physics step runs here, so the state before the contact is written by hand: vel and speed
    // are what the ball remembers, and the body's velocity is what the collision left.
    ball->vel = c.before;
    ball->speed = c.before.Length();
    Roll(ball, c.after);
    // The soil layer brings on the grazing rule. A hit speed of 0.5 is too low for an impact
    // sound.
    ball->OnCollisionEnter2D(Hit(Block({20, 38}, {10, 1}, "soil", Layers::soil), 0.5f));
    const Vec2 v = Velocity(ball);
    EXPECT_NEAR(v.Length(), c.speed, 1e-4f);
    // A ball at rest has no direction to compare.
    if (c.speed > 0) {
        EXPECT_NEAR(engine::Dot(v.Normalized(), c.after.Normalized()), 1, 1e-5f);
    }
}

// Up to a turn with cos 0.8, the lost speed comes back in proportion to the cosine, less 0.1: 5 +
// 5 x 0.8 - 0.1 = 8.9. With cos 0.6 or a bounce back nothing is restored and only the 0.1 goes, so
// 5 becomes 4.9. A ball at rest stays at 0 and does not go below it.
INSTANTIATE_TEST_SUITE_P(
    Turns, BallGraze,
    ::testing::Values(GrazeCase{{10, 0}, {6, 0}, 9.9f},                        // straight on
                      GrazeCase{{10, 0}, {4, 3}, 5 + (10 - 5) * 0.8f - 0.1f},  // cos = 0.8
                      GrazeCase{{10, 0}, {3, 4}, 4.9f},                        // cos 0.6: turned
                      GrazeCase{{10, 0}, {-6, 0}, 5.9f},                       // bounced back
                      GrazeCase{{0, 0}, {0, 0}, 0}));

TEST_F(BallTest, OnlySandIsGrazed) {
    BallScript* ball = MakeBall({20, 40});
    ball->vel = {10, 0};
    ball->speed = 10;
    Roll(ball, {6, 0});
    // The tag says soil but the layer does not, and the speed stays at 6, so the rule goes by the
    // layer and not the tag.
    ball->OnCollisionEnter2D(Hit(Block({20, 38}, {10, 1}, "soil", Layers::obstacle), 0.5f));
    EXPECT_NEAR(Velocity(ball).x, 6, 1e-5f);
}

// ---- basket light and triggers, with real collisions ----

struct LightCase {
    Color ball;
    bool glows;
};

class BallLightsBasket : public BallTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(BallLightsBasket, OnlyItsOwnColour) {
    // The ball has to fall onto the basket, so this test puts gravity back.
    scene.physics().SetGravity({0, -30});
    Frames(40);  // past the basket's first half second
    BasketScript* basket = MakeBasket({20, 20}, Color::Blue);
    BallScript* ball = MakeBall({20, 27}, GetParam().ball);
    // Stops at the first light, and a lastHit of 0 means none yet. Falling 7 units at 30 takes
    // about 0.68 s, so 60 frames are enough for the ball to arrive, and the green ball uses them
    // all.
    for (int i = 0; i < 60 && basket->lastHit == 0; ++i) Frames(1);
    EXPECT_EQ(basket->lastHit > 0, GetParam().glows);
    EXPECT_NE(ball, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Colours, BallLightsBasket,
                         ::testing::Values(LightCase{Color::Blue, true},
                                           LightCase{Color::Green, false}));

TEST_F(BallTest, TouchingATriggerOnLayer14RemovesIt) {
    // The two triggers lie on opposite sides of the ball, 6 units away each, so each run meets one
    // of them.
    engine::GameObject* star = MakeObstacle(ObstacleType::Star, {26, 40})->gameObject();
    engine::GameObject* other = Block({14, 40}, {2, 2}, "Untagged", Layers::obstacle);
    other->GetComponent<engine::Collider2D>()->SetTrigger(true);
    BallScript* ball = MakeBall({20, 40});
    Roll(ball, {20, 0});
    // 20 steps at 20 units/s cover 8 units, enough to reach the star. The way back takes 40 steps,
    // or 16 units, and so passes the other trigger. At this speed no damping shortens either run.
    Steps(20);
    // The star is switched off and not destroyed, so its pointer can still be asked.
    EXPECT_FALSE(star->activeSelf());
    Roll(ball, {-20, 0});
    Steps(40);
    EXPECT_TRUE(other->activeSelf());  // a trigger on another layer stays
}

// ---- bomb ----

struct BombCase {
    Vec3 offset;  // ball from the bomb
    float impulse;
};

class BallBombPush : public BallTest, public ::testing::WithParamInterface<BombCase> {};

TEST_P(BallBombPush, FiftyWithinSixUnitsThenThreeHundredOverDistance) {
    const BombCase& c = GetParam();
    auto* bomb = MakeObstacle<BombScript>(ObstacleType::Bomb, {20, 20});
    // Measured from where the bomb really stands after it was set up, so the distances in the
    // cases hold.
    const Vec3 at = bomb->transform()->position() + c.offset;
    BallScript* ball = MakeBall({at.x, at.y});
    // Sent straight to the balls without going through the host, so the push is tested apart from
    // the bomb's own fuse.
    scene.SendMessageToTree(balls, "BombDidExplode", engine::MessageArg(bomb));
    auto* rb = ball->gameObject()->GetComponent<engine::Rigidbody2D>();
    // The ball starts at rest, so its velocity times its mass is the impulse it received.
    const Vec2 impulse = rb->velocity() * rb->mass();
    EXPECT_NEAR(impulse.Length(), c.impulse, 1e-3f);
    if (c.impulse > 0) {
        EXPECT_NEAR(engine::Dot(impulse.Normalized(), Vec2{c.offset.x, c.offset.y}.Normalized()), 1,
                    1e-5f);
    }
}

// At 2 units the push is 50, not the 150 that 300 / 2 would give. The two rules meet at 6 units,
// where 300 / 6 = 50. An offset of (-18, 24) is 30 units away, so 300 / 30 = 10. A ball right on
// the bomb has no direction to go and gets no push.
INSTANTIATE_TEST_SUITE_P(Distances, BallBombPush,
                         ::testing::Values(BombCase{{2, 0, 0}, 50}, BombCase{{0, -6, 0}, 50},
                                           BombCase{{-18, 24, 0}, 10}, BombCase{{0, 0, 0}, 0}));

// ---- pause ----

TEST_F(BallTest, SecondPauseKeepsTheFirstSavedVelocities) {
    BallScript* ball = MakeBall({20, 40});
    auto* rb = ball->gameObject()->GetComponent<engine::Rigidbody2D>();
    rb->SetVelocity({3, -4});
    rb->SetAngularVelocity(90);
    scene.SendMessageToTree(balls, "Pause");
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->velocity(), Vec2{});
    Steps(5);
    // The ball stands still by now, so saving its velocities again would replace 3, -4 and 90 with
    // zeros. One Resume is enough to undo both pauses.
    scene.SendMessageToTree(balls, "Pause");
    scene.SendMessageToTree(balls, "Resume");
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_EQ(rb->velocity(), (Vec2{3, -4}));
    EXPECT_NEAR(rb->angularVelocity(), 90, 1e-3f);
}

TEST_F(BallTest, ResumeWithoutPauseLogsAndChangesNothing) {
    BallScript* ball = MakeBall({20, 40});
    auto* rb = ball->gameObject()->GetComponent<engine::Rigidbody2D>();
    rb->SetVelocity({3, 0});
    // Set up after the ball is made, so messages from its creation are not counted.
    engine::LogCapture log;
    scene.SendMessageToTree(balls, "Resume");
    EXPECT_EQ(log.Count("not paused"), 1);
    // Without a saved state there is nothing to restore, and the running velocity must not be
    // overwritten with zero.
    EXPECT_EQ(rb->velocity(), (Vec2{3, 0}));
}

TEST_F(BallTest, ResumeJudgesABallResting) {
    BasketRestAt({20, 40}, Color::Green);
    BallScript* ball = MakeBall({20, 40});
    ball->Pause();
    // Pausing gives no verdict by itself. The ball never moved either, so the single report that
    // follows comes from Resume.
    EXPECT_TRUE(host.reports.empty());
    ball->Resume();
    EXPECT_EQ(host.reports.size(), 1u);
}

// ---- recording and playback ----

struct RecordCase {
    Vec2 move;  // since the last entry
    bool recorded;
};

class BallRecord : public BallTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(BallRecord, AddsAnEntryOnlyAfterAHundredthOfAUnit) {
    BallScript* ball = MakeBall({20, 40}, Color::Green, 3);
    SolutionPlaybackFrame first;
    scene.SendMessageToTree(balls, "RecordChanges", engine::MessageArg(&first));
    ASSERT_EQ(first.pList.size(), 1u);  // the first call always records
    ball->transform()->SetPosition(Vec3{20, 40, 2} + engine::ToVec3(GetParam().move));
    // Turned in each case, even the one without a move, so a turn alone must not bring an entry.
    // When there is one, it carries the new angle.
    ball->transform()->SetEulerAngles({0, 0, 30});
    SolutionPlaybackFrame next;
    scene.SendMessageToTree(balls, "RecordChanges", engine::MessageArg(&next));
    ASSERT_EQ(next.pList.size(), GetParam().recorded ? 1u : 0u);
    if (!GetParam().recorded) return;
    // An entry holds the ball's place in the level, not the distance since the last entry.
    const Vec2 at = Vec2{20, 40} + GetParam().move;
    EXPECT_EQ(next.pList[0],
              SolutionPlayback(PlaybackItem::ball, 3, at, 30, PlaybackAction::Default));
}

// Moves of 0.005 on both axes make a distance of about 0.007, too short to record; 0.011 on one
// axis is enough.
INSTANTIATE_TEST_SUITE_P(Moves, BallRecord,
                         ::testing::Values(RecordCase{{0, 0}, false},
                                           RecordCase{{0.005f, 0.005f}, false},
                                           RecordCase{{0, -0.011f}, true},
                                           RecordCase{{1.5f, 0}, true}));

TEST_F(BallTest, PlaybackMovesOnlyTheBallItNames) {
    BallScript* ball = MakeBall({20, 40}, Color::Green, 1);
    BallScript* other = MakeBall({10, 40}, Color::Blue, 2);
    const SolutionPlayback entry(PlaybackItem::ball, 1, {12.34f, 56.78f}, 45,
                                 PlaybackAction::Default);
    // Index 2 is also the index of the other ball, so only the item kind keeps this entry from
    // moving it.
    const SolutionPlayback obstacleEntry(PlaybackItem::obstacle, 2, {1, 1}, 0,
                                         PlaybackAction::Default);
    scene.SendMessageToTree(balls, "Playback", engine::MessageArg(&entry));
    scene.SendMessageToTree(balls, "Playback", engine::MessageArg(&obstacleEntry));
    const Vec3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 12.34f, 1e-4f);
    EXPECT_NEAR(p.y, 56.78f, 1e-4f);
    // An entry carries x and y only, so the depth given at spawning has to survive.
    EXPECT_EQ(p.z, 2);
    EXPECT_NEAR(ball->transform()->eulerAngles().z, 45, 1e-4f);
    EXPECT_EQ(other->transform()->position(), (Vec3{10, 40, 2}));
}

}  // namespace
