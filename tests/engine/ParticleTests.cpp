// Particles: they land and rest on what their layer collides with, bounce only on hard hits,
// roll on slopes, never pass through a thin piece at speed, follow code that moves them, and
// tell their behaviours of each new touch once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr int kSoil = 8, kGrain = 15, kOther = 9;

class HitLog : public Behaviour {
  public:
    struct Hit {
        Collider2D* collider;
        Vec2 relativeVelocity;
        ContactPoint2D point;
    };
    std::vector<Hit> hits;
    bool switchOffOnHit = false;
    void OnCollisionEnter2D(const Collision2D& c) override {
        EXPECT_EQ(c.otherCollider, nullptr);
        EXPECT_EQ(c.gameObject, c.collider->gameObject());
        ASSERT_EQ(c.contacts.size(), 1u);
        hits.push_back({c.collider, c.relativeVelocity, c.contacts[0]});
        if (switchOffOnHit) gameObject()->SetActive(false);
    }
};

class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        for (int layer = 0; layer < kLayerCount; ++layer)
            world().IgnoreLayerCollision(kGrain, layer, layer != kSoil);
    }
    PhysicsWorld& world() { return scene.physics(); }

    // A static box of `size` centred at `pos`, turned by `angle` degrees.
    BoxCollider2D* Ground(Vec2 pos, Vec2 size, int layer = kSoil, float angle = 0) {
        GameObject* o = scene.CreateObject("Ground");
        o->SetLayer(layer);
        o->transform()->SetPosition(Vec3{pos.x, pos.y, 0});
        o->transform()->SetEulerAngles(Vec3{0, 0, angle});
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        return box;
    }
    Particle2D* Grain(Vec2 pos, float radius = 0.25f, float z = 3) {
        GameObject* o = scene.CreateObject("Grain");
        o->SetLayer(kGrain);
        o->transform()->SetPosition(Vec3{pos.x, pos.y, z});
        auto* p = o->AddComponent<Particle2D>();
        p->SetRadius(radius);
        log = o->AddComponent<HitLog>();
        return p;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.StepFixed();
    }
    static Vec3 Pos(const Particle2D* p) { return p->transform()->position(); }

    Scene scene;
    HitLog* log = nullptr;
};

TEST_F(ParticleTest, FallsAndComesToRestOnTopOfTheGroundKeepingItsDepth) {
    Ground({0, 0}, {10, 1});  // top at y = 0.5
    Particle2D* p = Grain({0, 4}, 0.25f, 7);
    Steps(200);
    EXPECT_NEAR(Pos(p).y, 0.75f, 0.02f);
    EXPECT_NEAR(Pos(p).x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Pos(p).z, 7.0f);
    EXPECT_LT(p->velocity().Length(), 0.05f);
    EXPECT_TRUE(p->touching());
}

struct BounceCase {
    const char* name;
    float bounciness;
    float fallSpeed;
    bool bounces;
};
class ParticleBounceTest : public ParticleTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(ParticleBounceTest, HardHitsBounceAndSlowTouchesDoNot) {
    const BounceCase& c = GetParam();
    Ground({0, 0}, {10, 1});
    // Resting height is 0.76 (the ground's skin included): the touch comes in the first step,
    // before gravity adds much to the speed.
    Particle2D* p = Grain({0, 0.77f});
    p->SetBounciness(c.bounciness);
    p->SetVelocity({0, -c.fallSpeed});
    float highestUpward = -1e9f;
    for (int i = 0; i < 5; ++i) {
        Steps(1);
        highestUpward = std::max(highestUpward, p->velocity().y);
        EXPECT_GT(Pos(p).y, 0.7f);  // never inside the ground
    }
    if (c.bounces)
        EXPECT_GT(highestUpward, 0.3f * c.bounciness * c.fallSpeed);
    else
        EXPECT_LT(highestUpward, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Particle, ParticleBounceTest,
                         ::testing::Values(BounceCase{"HardHit", 0.5f, 10, true},
                                           BounceCase{"SlowTouch", 0.5f, 0.5f, false},
                                           BounceCase{"Dead", 0.0f, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, NeighboursShareAQueryButEachMeetsOnlyWhatIsUnderIt) {
    // Two ledges at different heights within one grid cell, a grain over each, and over the
    // high one a grain of a layer that collides with nothing.
    Ground({0.5f, 0}, {1, 0.4f});  // top at y = 0.2
    Ground({2.5f, 1}, {1, 0.4f});  // top at y = 1.2
    Particle2D* low = Grain({0.5f, 2}, 0.2f);
    Particle2D* high = Grain({2.5f, 2}, 0.2f);
    Particle2D* ghost = Grain({2.5f, 2.5f}, 0.2f);
    ghost->gameObject()->SetLayer(kOther);
    for (int layer = 0; layer < kLayerCount; ++layer) world().IgnoreLayerCollision(kOther, layer);
    Steps(100);
    EXPECT_NEAR(Pos(low).y, 0.41f, 0.02f);
    EXPECT_NEAR(Pos(high).y, 1.41f, 0.02f);
    EXPECT_LT(Pos(ghost).y, 0.0f);  // fell through the ledge the others stand on
}

TEST_F(ParticleTest, FastParticleDoesNotPassThroughAThinPiece) {
    Ground({0, 0}, {10, 0.1f});  // 0.1 thick, top at y = 0.05
    Particle2D* p = Grain({0, 2}, 0.1f);
    p->SetVelocity({0, -80});  // 1.6 units per step, sixteen radii
    Steps(30);
    EXPECT_GT(Pos(p).y, 0.1f);
    EXPECT_EQ(log->hits.size(), 1u);
}

TEST_F(ParticleTest, LayersItDoesNotCollideWithAndTriggersAreNotThere) {
    Ground({0, 0}, {10, 1}, kOther);
    Ground({0, 2}, {10, 1})->SetTrigger(true);
    Particle2D* p = Grain({0, 4});
    Steps(60);
    EXPECT_LT(Pos(p).y, -2.0f);  // fell through both
    EXPECT_TRUE(log->hits.empty());
}

TEST_F(ParticleTest, RollsDownASlopeTurningTheWayItRolls) {
    // A slope falling to the right, 20 degrees.
    Ground({0, 0}, {20, 1}, kSoil, -20);
    Particle2D* p = Grain({-4, 3.0f});
    p->SetFriction(1);
    Steps(120);
    EXPECT_GT(Pos(p).x, -2.0f);
    EXPECT_GT(p->velocity().x, 0.5f);
    EXPECT_LT(p->angularVelocity(), -10.0f);  // rolling right turns clockwise
    EXPECT_TRUE(p->touching());
}

TEST_F(ParticleTest, EachNewTouchIsToldOnceWithTheVelocityBeforeTheHit) {
    BoxCollider2D* ground = Ground({0, 0}, {10, 1});
    Particle2D* p = Grain({0, 2});
    p->SetVelocity({0, -5});
    Steps(100);  // lands, may bounce a little, then rests
    ASSERT_GE(log->hits.size(), 1u);
    const HitLog::Hit& first = log->hits[0];
    EXPECT_EQ(first.collider, ground);
    EXPECT_GT(first.relativeVelocity.y, 5.0f);        // the ground comes up at the falling grain
    EXPECT_NEAR(first.point.normal.y, -1.0f, 1e-3f);  // from the grain toward the ground
    const size_t landed = log->hits.size();
    Steps(100);  // resting: no new touches
    EXPECT_EQ(log->hits.size(), landed);
}

TEST_F(ParticleTest, SwitchedOffInItsCallbackItStopsAndHearsNoMore) {
    Ground({0, 0}, {10, 1});
    Ground({0.6f, 0.6f}, {1, 0.2f});  // a second piece the grain lands on at the same time
    Particle2D* p = Grain({0.3f, 1.2f});
    log->switchOffOnHit = true;
    Steps(60);
    EXPECT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(world().particleCount(), 0);
    const Vec3 stopped = Pos(p);
    Steps(10);
    EXPECT_EQ(Pos(p).y, stopped.y);
}

TEST_F(ParticleTest, CodeThatMovesTheObjectTeleportsItAndScaleSetsItsSize) {
    Ground({0, 0}, {10, 1});
    Particle2D* p = Grain({0, 3}, 0.5f);
    Steps(100);
    EXPECT_NEAR(Pos(p).y, 1.0f, 0.02f);
    p->transform()->SetPosition(Vec3{3, 2, 3});
    p->transform()->SetLocalScale(Vec3{0.5f, 0.5f, 0.5f});
    p->SetVelocity({});
    Steps(100);
    EXPECT_NEAR(Pos(p).x, 3.0f, 1e-3f);
    EXPECT_NEAR(Pos(p).y, 0.75f, 0.02f);
}

// A grain shrinks every frame under its emitter: the shrinking alone is not a move, but a move
// of the emitter carries the grain along, and the step keeps the depth and tilt it was given.
TEST_F(ParticleTest, AShrinkingGrainFallsOnAndFollowsItsParent) {
    Ground({0, 0}, {40, 1});
    GameObject* emitter = scene.CreateObject("Emitter");
    Particle2D* p = Grain({0, 4}, 0.5f, 7);
    p->transform()->SetParent(emitter->transform(), true);
    p->transform()->SetEulerAngles(Vec3{10, 20, 0});
    for (int i = 0; i < 100; ++i) {
        p->transform()->SetLocalScale(Vec3{1, 1, 1} * (1.0f - 0.005f * static_cast<float>(i)));
        Steps(1);
    }
    EXPECT_NEAR(Pos(p).y, 0.5f + 0.5f * 0.505f, 0.02f) << "rests on the ground at its size";
    EXPECT_NEAR(Pos(p).x, 0.0f, 1e-3f);
    EXPECT_NEAR(Pos(p).z, 7.0f, 1e-4f);
    EXPECT_NEAR(p->transform()->eulerAngles().x, 10.0f, 1e-3f);
    EXPECT_NEAR(p->transform()->eulerAngles().y, 20.0f, 1e-3f);
    emitter->transform()->SetPosition(Vec3{5, 3, 0});
    Steps(1);
    EXPECT_NEAR(Pos(p).x, 5.0f, 0.01f) << "carried by its emitter";
    EXPECT_GT(Pos(p).y, 3.0f) << "and lifted with it, falling from there";
}

TEST_F(ParticleTest, DestroyingWhatItTouchedBeforeDeliveryDropsTheTouch) {
    BoxCollider2D* ground = Ground({0, 0}, {10, 1});
    Particle2D* p = Grain({0, 0.76f});
    p->SetVelocity({0, -1});
    scene.physics().Step(0.02f);  // touch queued, not delivered yet
    EXPECT_EQ(world().pendingEvents(), 1);
    scene.Destroy(ground->gameObject());
    scene.FlushDestroyed();
    world().DeliverEvents();
    EXPECT_TRUE(log->hits.empty());
    EXPECT_EQ(world().pendingEvents(), 0);
    EXPECT_TRUE(p->touching());  // it did touch; only the message is gone
}

}  // namespace
