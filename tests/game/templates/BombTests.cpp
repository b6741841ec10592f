// The bomb's fuse (arming on knocks and sliding, firing when it slows), its blink and sounds,
// and chain reactions through the host.
#include <algorithm>

#include "tests/game/templates/ActorTestKit.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class BombTest : public ActorTest {
  protected:
    BombScript* MakeBomb(Vec2 pos, int index = 0) {
        return MakeObstacle<BombScript>(ObstacleType::Bomb, pos, index);
    }
    static engine::Rigidbody2D* Body(BombScript* b) {
        return b->gameObject()->GetComponent<engine::Rigidbody2D>();
    }
    // A bomb sliding at `speed` into a wall 2 units ahead; steps until the contact.
    BombScript* KnockIntoWall(float speed) {
        Block({25.4f, 20}, {1, 20}, "wall");  // its face at 24.9; the bomb's edge at 22.9
        BombScript* bomb = MakeBomb({20, 20});
        Body(bomb)->SetVelocity({speed, 0});
        for (int i = 0; i < 200 && !bomb->aboutToExplode && !bomb->exploding; ++i) {
            Steps(1);
            // A weak knock neither arms nor explodes the bomb, so the lost speed is the sign of
            // contact. At speed 4 the 2 unit gap takes about 25 steps of 0.02 s, well inside the
            // limit of 200.
            if (Body(bomb)->velocity().x < speed * 0.5f) break;  // stopped by the wall
        }
        return bomb;
    }
    // Armed by a knock and drifting at 3 units/s through empty space, so it keeps blinking.
    BombScript* ArmedDrifting() {
        BombScript* bomb = MakeBomb({20, 20});
        Body(bomb)->SetVelocity({3, 0});
        // The knock is handed straight to the script and the block stands far off the path, so the
        // drift is undisturbed. Speed 6 arms without exploding, and a drift of 3 stays above the
        // 2.1 at which an armed bomb fires.
        bomb->OnCollisionEnter2D(Hit(Block({30, 60}, {1, 1}, "wall"), 6));
        return bomb;
    }
    static engine::Color Blink(BombScript* b) {
        return b->renderer->materials[1]->GetColor("_EmissionColor");
    }
    int PlayedStartingWith(const std::string& prefix) const {
        return static_cast<int>(std::count_if(Played().begin(), Played().end(), [&](const auto& p) {
            return StartsWith(p.clip, prefix);
        }));
    }
};

// The two flags exclude each other: a knock of 16 explodes at once and leaves aboutToExplode
// false.
struct KnockCase {
    float speed;  // relative speed of the knock
    bool armed;
    bool exploded;
};

class BombKnock : public BombTest, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(BombKnock, ArmsAboveFiveExplodesAboveFifteen) {
    const KnockCase& c = GetParam();
    BombScript* bomb = KnockIntoWall(c.speed);
    EXPECT_EQ(bomb->aboutToExplode, c.armed);
    EXPECT_EQ(bomb->exploding, c.exploded);
    EXPECT_EQ(host.explosions.size(), c.exploded ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BombKnock,
                         ::testing::Values(KnockCase{4, false, false}, KnockCase{6, true, false},
                                           KnockCase{14, true, false}, KnockCase{16, false, true}));

TEST_F(BombTest, KnockedBombThatStopsAtTheWallGoesOffInTheNextStep) {
    BombScript* bomb = KnockIntoWall(6);
    ASSERT_TRUE(bomb->aboutToExplode);
    // The knock only arms the bomb. The check for low speed comes a step later and finds it nearly
    // still against the wall.
    Steps(1);
    EXPECT_TRUE(bomb->exploding);
    EXPECT_EQ(host.explosions, std::vector<BombScript*>{bomb});
}

TEST_F(BombTest, ArmedBombWaitsUntilItIsSlowerThanTwoPointOne) {
    BombScript* bomb = KnockIntoWall(6);
    ASSERT_TRUE(bomb->aboutToExplode);
    // Moving away from the wall at 3 keeps it above the firing speed for 20 steps without a new
    // knock. Dropping to 2.0 then fires it in one step.
    Body(bomb)->SetVelocity({-3, 0});
    Steps(20);
    EXPECT_FALSE(bomb->exploding);
    Body(bomb)->SetVelocity({-2.0f, 0});
    Steps(1);
    EXPECT_TRUE(bomb->exploding);
}

// Ends at rest like an armed bomb would, which shows that being slow does not fire a bomb that was
// never armed.
TEST_F(BombTest, KnockBelowFiveLeavesItIdleForGood) {
    BombScript* bomb = KnockIntoWall(4);
    Steps(100);
    EXPECT_FALSE(bomb->aboutToExplode);
    EXPECT_TRUE(host.explosions.empty());
}

TEST_F(BombTest, RestingUntouchedNeverArms) {
    scene.physics().SetGravity({0, -30});
    // A drop of 0.1 under gravity 30 lands at about 2.4 units/s, below the arming knock of 5.
    Block({20, 16.5f}, {20, 1}, "soil", Layers::soil);  // top at 17: the bomb settles 0.1
    BombScript* bomb = MakeBomb({20, 20});
    Steps(1500);  // 30 s
    EXPECT_FALSE(bomb->aboutToExplode);
    EXPECT_FALSE(bomb->exploding);
}

TEST_F(BombTest, SlidingArmsItAndARollingBombComesToRestAndGoesOff) {
    scene.physics().SetGravity({0, -30});
    Block({20, 16.5f}, {200, 1}, "soil", Layers::soil);
    BombScript* bomb = MakeBomb({20, 19.95f});
    Steps(10);
    ASSERT_FALSE(bomb->aboutToExplode);
    // 4 is under the knock threshold of 5, so the arming two steps later has to come from sliding
    // on the soil.
    Body(bomb)->SetVelocity({4, 0});
    Steps(2);
    EXPECT_TRUE(bomb->aboutToExplode);
    // The limit turns a bomb that never slows into a failed expectation instead of an endless
    // loop.
    int steps = 0;
    while (!bomb->exploding && steps < 1000) Steps(1), ++steps;
    EXPECT_TRUE(bomb->exploding) << "a rolling bomb must slow down";
    EXPECT_LT(Body(bomb)->velocity().Length(), 2.1f);
}

TEST_F(BombTest, ExplodedBombIsHiddenInertAndGoesOffOnlyOnce) {
    BombScript* bomb = MakeBomb({20, 20});
    bomb->ExplodeNow();
    bomb->ExplodeNow();
    EXPECT_EQ(host.explosions.size(), 1u);
    EXPECT_EQ(bomb->gameObject()->layer(), Layers::hidden);
    EXPECT_FALSE(Body(bomb)->simulated());
    EXPECT_FALSE(bomb->aboutToExplode);
    // The body is no longer simulated, so the contact is delivered by hand. At 20 it would set off
    // a live bomb, so the script itself must ignore it.
    bomb->OnCollisionEnter2D(Hit(Block({30, 20}, {1, 1}, "wall"), 20));
    EXPECT_EQ(host.explosions.size(), 1u);
}

TEST_F(BombTest, RefusedExplosionLeavesTheBombAsItWas) {
    host.agree = false;
    BombScript* bomb = KnockIntoWall(6);
    Steps(3);
    // A refused bomb stays armed and slow and may ask the host again in later steps, so the number
    // of requests is not fixed here.
    EXPECT_FALSE(host.explosions.empty());
    EXPECT_FALSE(bomb->exploding);
    EXPECT_TRUE(bomb->aboutToExplode);
    EXPECT_NE(bomb->gameObject()->layer(), Layers::hidden);
}

TEST_F(BombTest, PausedArmedBombHoldsItsFuse) {
    BombScript* bomb = KnockIntoWall(6);
    ASSERT_TRUE(bomb->aboutToExplode);
    // At the wall the bomb is already slow enough to fire in the next step, so the ten quiet steps
    // are due to the pause. The single step after Resume shows that the arming was kept.
    scene.SendMessageToTree(obstacles, "Pause");
    Steps(10);
    EXPECT_FALSE(bomb->exploding);
    scene.SendMessageToTree(obstacles, "Resume");
    Steps(1);
    EXPECT_TRUE(bomb->exploding);
}

struct ChainCase {
    float distance;
    bool followed;
};

class BombChain : public BombTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(BombChain, ABlastSetsOffBombsWithinTheChainReachOnly) {
    // In empty space: no contact, so nothing but the blast can set B off.
    BombScript* a = MakeBomb({10, 40}, 0);
    BombScript* b = MakeBomb({10 + GetParam().distance, 40}, 1);
    a->ExplodeNow();
    // Read before any step, so this is the bare push: 150 over the distance, with distances under
    // 6 counted as 6, over the mass. At 24 the impulse is 6.25, so bombs beyond the chain reach
    // are pushed too.
    EXPECT_NEAR(Body(b)->velocity().x, 150 / std::max(6.0f, GetParam().distance) / Body(b)->mass(),
                1e-3f)
        << "the push is the blast's, near or far";
    // Gives the second bomb 0.6 s to follow, since the chain need not complete inside ExplodeNow.
    Steps(30);
    EXPECT_EQ(b->exploding, GetParam().followed);
    EXPECT_EQ(host.explosions.size(), GetParam().followed ? 2u : 1u);
}

// 14.4 and 16 bracket the chain reach from both sides.
INSTANTIATE_TEST_SUITE_P(Distances, BombChain,
                         ::testing::Values(ChainCase{6, true}, ChainCase{13.1f, true},
                                           ChainCase{14.4f, true}, ChainCase{16, false},
                                           ChainCase{24, false}));

class BombOnSand : public BombTest {
  protected:
    BombOnSand() {
        scene.physics().SetGravity({0, -30});
        Block({20, 16.5f}, {400, 1}, "soil", Layers::soil);  // top at 17
    }
    // Height of the bomb's centre at rest: the top of the sand plus the bomb's radius of 2.9.
    static constexpr float kRestY = 17 + 2.9f;
    // A bomb `fall` units above the sand, let go.
    BombScript* DropFrom(float x, float fall, int index) {
        return MakeBomb({x, kRestY + fall}, index);
    }
};

TEST_F(BombOnSand, ABombLandingHardGoesOffAndSparesAFarOneThatStillArmsOnItsOwnSlide) {
    // 22 units from the lander, so it is pushed but lies outside the chain reach.
    BombScript* far = DropFrom(42, 0.05f, 1);
    Steps(30);                                // settled
    BombScript* lander = DropFrom(20, 6, 0);  // lands at 19 units/s
    // The fall takes about 0.63 s, some 32 steps, so 120 leaves ample room.
    for (int i = 0; i < 120 && !lander->exploding; ++i) Steps(1);
    ASSERT_TRUE(lander->exploding) << "a fall of 6 knocks above 15";
    EXPECT_GT(Body(far)->velocity().x, 2.1f) << "the blast pushes it along the sand";
    Steps(300);
    // The push moves it faster than 2.1 along the sand, which would normally count as sliding.
    // Motion caused by a blast must not arm it, even over these 6 s.
    EXPECT_FALSE(far->aboutToExplode);
    EXPECT_FALSE(far->exploding);
    EXPECT_EQ(host.explosions, std::vector<BombScript*>{lander});
    // Once the push has died away, a slide of its own arms it as before.
    Body(far)->SetVelocity({4, 0});
    Steps(2);
    EXPECT_TRUE(far->aboutToExplode);
}

TEST_F(BombOnSand, AShortFallArmsAndALongOneGoesOffOnImpact) {
    // Landing speed is the root of 2 * 30 * fall, for example the root of 90, about 9.5, for a
    // fall of 1.5. The bombs stand 60 apart so that no blast sets off a neighbour.
    BombScript* soft = DropFrom(0, 0.2f, 0);    // 3.5 units/s
    BombScript* mid = DropFrom(60, 1.5f, 1);    // 9.5 units/s: arms, then goes off at rest
    BombScript* hard = DropFrom(120, 4.5f, 2);  // 16.4 units/s
    bool midArmed = false, hardArmed = false;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        // Sampled after each step because exploding clears aboutToExplode, so the final state
        // could not show that the fuse was lit.
        midArmed = midArmed || mid->aboutToExplode;
        hardArmed = hardArmed || hard->aboutToExplode;
    }
    EXPECT_FALSE(soft->aboutToExplode || soft->exploding);
    EXPECT_TRUE(midArmed);
    EXPECT_TRUE(mid->exploding);
    EXPECT_TRUE(hard->exploding);
    EXPECT_FALSE(hardArmed) << "the hard landing goes off at once, with no fuse";
    EXPECT_EQ(host.explosions.size(), 2u);
}

TEST_F(BombTest, BlinkShrinksFromHalfASecondToATenth) {
    BombScript* bomb = ArmedDrifting();
    ASSERT_TRUE(bomb->aboutToExplode);
    std::vector<float> reds;  // times at which the blink turned full red
    bool red = false;
    for (int f = 0; f < 60 * 4; ++f) {
        Frames(1);
        const bool now = Blink(bomb).r == 1;
        // Records only the change to full red, so a blink that stays red for several frames counts
        // once.
        if (now && !red) reds.push_back(engine::Time::time());
        red = now;
    }
    ASSERT_FALSE(bomb->exploding);
    // Must stop the test on failure, since the lines below index the first and the last two
    // entries.
    ASSERT_GE(reds.size(), 10u);
    EXPECT_NEAR(reds[0], 0.25f, 1.5f / 60);  // half of the first 0.5 s period
    // Starts at 2 because each comparison needs two gaps. The slack of 1.5 frames covers changes
    // being seen on frame boundaries only.
    for (size_t i = 2; i < reds.size(); ++i)
        EXPECT_LE(reds[i] - reds[i - 1], reds[i - 1] - reds[i - 2] + 1.5f / 60) << i;
    EXPECT_NEAR(reds.back() - reds[reds.size() - 2], 0.1f, 1.5f / 60);
    EXPECT_EQ(Blink(bomb).g, 0);
}

struct SoundCase {
    bool soundOn;
    bool beeps;
};

class BombSounds : public BombTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(BombSounds, BeepAndBangOnlyWithSoundOn) {
    GameSettings::soundOn = GetParam().soundOn;
    BombScript* bomb = ArmedDrifting();
    Frames(60);
    EXPECT_EQ(PlayedStartingWith("bomb_beep") > 1, GetParam().beeps);
    bool blinked = false;
    // Checked with sound off as well: the switch silences the bomb but must leave its blink
    // running.
    for (int f = 0; f < 20; ++f) Frames(1), blinked = blinked || Blink(bomb).r == 1;
    EXPECT_TRUE(blinked);
    bomb->ExplodeNow();
    // Counted by prefix, so whatever follows it in the clip name does not matter.
    EXPECT_EQ(PlayedStartingWith("bomb_explode_"), GetParam().beeps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Switch, BombSounds,
                         ::testing::Values(SoundCase{true, true}, SoundCase{false, false}));

}  // namespace
