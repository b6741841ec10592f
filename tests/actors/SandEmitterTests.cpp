// The sand particle effect: the emitter's grains (count, placement, draw order), the grain's
// shrink and one-second life, its click rule, and the pool round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "actors/Layers.h"
#include "actors/SandEmitterScript.h"
#include "actors/SandTemplates.h"
#include "actors/SplitterPart.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "support/Assets.h"
#include "support/EzLerp.h"
#include "support/EzMath.h"
#include "support/GameSettings.h"
#include "support/PoolSkill.h"
#include "support/PrefabManager.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Sixty of these steps make one second, and the frame counts in the tests below rest on that.
constexpr float kFrame = 1.0f / 60;

// Sets up a small pool that holds both kinds of object the effect needs, with a known random seed,
// no gravity and an empty sound record. Tests take emitters and grains from the pool, as the
// effect itself does, and move time on by hand with Frames.
class SplitterTest : public ::testing::Test {
  protected:
    SplitterTest() {
        engine::Time::Reset();
        // Restarts the random sequence, so that a test can replay the same numbers from the seed.
        SplitterRandom::Reset();
        GameSettings::soundOn = true;
        engine::Audio::null()->FinishAll();
        engine::Audio::null()->ClearPlayed();
        Layers::SetupLayers(scene.physics());
        // Without gravity the grains stay where they were thrown. The landing test turns it on for
        // itself.
        scene.physics().SetGravity({0, 0});
        // Both templates have to be registered before the pool's list looks them up by name.
        TemplateRegistry::Register("SandEmitter", BuildSandEmitter);
        TemplateRegistry::Register("SandGrain", BuildSandGrain);
        GameObject* poolObj = scene.CreateObject("Pool");
        // The object stays inactive until the count and the template list are set, and Fill comes
        // last because it works from both.
        poolObj->SetActive(false);
        pool = poolObj->AddComponent<PoolSkill>();
        pool->PoolCount = 6;
        // The place in this list is the index used with the pool below: 0 for emitters, 1 for
        // grains.
        pool->Pool = {TemplateRegistry::Find("SandEmitter"), TemplateRegistry::Find("SandGrain")};
        poolObj->SetActive(true);
        pool->Fill();
        texture = Assets::Texture("sand2");
    }
    // The sound setting is static and outlives the fixture, so a test that turned it off must not
    // pass that on to the next one.
    ~SplitterTest() override { GameSettings::soundOn = true; }

    // Null when the pool has nothing to hand out, so callers check before using it.
    SandEmitterScript* Emitter(Vec3 at = {20, 40, 0}) {
        GameObject* o = pool->GetPoolObject(0, at, {});
        return o ? o->GetComponent<SandEmitterScript>() : nullptr;
    }
    // Looks at the whole hierarchy, so a grain under a switched-off emitter does not count, even
    // if its own flag is still on.
    std::vector<GameObject*> ActiveGrains() const {
        std::vector<GameObject*> out;
        for (GameObject* g : pool->clones(1))
            if (g->activeInHierarchy()) out.push_back(g);
        return out;
    }
    SplitterPart* Grain() {
        GameObject* g = pool->GetPoolObject(1, {20, 40, 0}, {});
        return g ? g->GetComponent<SplitterPart>() : nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(kFrame);
    }
    // Fills in the relative velocity alone, which is what the click rule goes by in these tests.
    static engine::Collision2D HitAt(float speed) {
        engine::Collision2D c;
        c.relativeVelocity = {0, -speed};
        return c;
    }

    engine::Scene scene;
    PoolSkill* pool = nullptr;
    engine::TexturePtr texture;
};

TEST_F(SplitterTest, EmitterIsWhatTheCutLooksFor) {
    SandEmitterScript* e = Emitter();
    ASSERT_NE(e, nullptr);
    SandEmitter* asSeenByTheCut = nullptr;
    for (const auto& c : e->gameObject()->components())
        if (auto* s = dynamic_cast<SandEmitter*>(c.get())) asSeenByTheCut = s;
    // Both sides are compared as the base type, since the base part of an object may have a
    // different address from the object itself.
    EXPECT_EQ(asSeenByTheCut, static_cast<SandEmitter*>(e));
}

TEST_F(SplitterTest, AmountOneThrowsOneGrainBetweenOneAndTheRadius) {
    for (float radius : {3.0f, 1.5f, 6.0f}) {
        // Each throw is random, so five per radius give the range checks several samples.
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(radius);
            SandEmitterScript* e = Emitter({10.0f + k, 30, 0});
            ASSERT_NE(e, nullptr);
            e->Init(1, radius, texture);
            std::vector<GameObject*> mine;
            // An emitter that comes back from the pool can still have switched-off grains of an
            // earlier round below it, so just the active children belong to this throw.
            for (engine::Transform* ch : e->transform()->children())
                if (ch->gameObject()->activeInHierarchy()) mine.push_back(ch->gameObject());
            ASSERT_EQ(mine.size(), 1u);
            GameObject* g = mine[0];
            const Vec3 offset = g->transform()->position() - e->transform()->position();
            const float dist = std::hypot(offset.x, offset.y);
            EXPECT_GE(dist, 1.0f - 1e-4f);
            EXPECT_LE(dist, radius + 1e-4f);
            // The depth is 5 plus or minus 4.5, which gives 0.5 to 9.5.
            EXPECT_GE(offset.z, 0.5f - 1e-4f);
            EXPECT_LE(offset.z, 9.5f + 1e-4f);
            // The grain faces along its way out of the cut.
            const float a = g->transform()->eulerAngles().z;
            EXPECT_NEAR(EzMath::Cos(a) * dist, offset.x, 1e-3f);
            EXPECT_NEAR(EzMath::Sin(a) * dist, offset.y, 1e-3f);
            const auto* part = g->GetComponent<SplitterPart>();
            EXPECT_GE(part->size, 0.2f);
            EXPECT_LE(part->size, 1.0f);
            EXPECT_GE(part->lifeTime, 1.0f);
            EXPECT_LE(part->lifeTime, 2.0f);
            EXPECT_EQ(part->renderer->material()->GetTexture("_MainTex"), texture);
            EXPECT_FLOAT_EQ(g->transform()->localScale().x, part->size);
            // Hands the emitter back so that the later rounds can use it again.
            e->Destroy();
        }
    }
}

// Replays the emitter's random numbers with a second generator. One draw more, one less or two
// swapped would shift the values that follow, so this test also fixes the order of the draws.
TEST_F(SplitterTest, RandomNumbersAreDrawnAngleDistanceDepthSizeLifeTime) {
    std::mt19937 ref(SplitterRandom::kSeed);
    auto draw = [&](float lo, float hi) {
        // The divisor is the largest number the generator returns, so both ends of the range can
        // be reached. The sum is done in double and rounded to float once, at the end.
        return static_cast<float>(lo + (hi - lo) * (static_cast<double>(ref()) / 4294967295.0));
    };
    SandEmitterScript* e = Emitter();
    e->Init(3, 4, texture);
    const std::vector<GameObject*> grains = ActiveGrains();
    ASSERT_EQ(grains.size(), 3u);
    for (GameObject* g : grains) {  // the pool hands out its clones front to back
        const float a = draw(0, 360);
        // Easing out pushes grains towards the rim: a draw of 0.5 gives 1 + 3 * 0.75 = 3.25, not
        // the middle value 2.5.
        const float dist = EzLerp::EaseOutQuad(1, 4, draw(0, 1), 1);
        const float z = draw(-4.5f, 4.5f) + 5;
        const float size = draw(0.2f, 1);
        const float life = draw(1, 2);
        const Vec3 p = g->transform()->localPosition();
        EXPECT_NEAR(p.x, EzMath::Cos(a) * dist, 1e-4f);
        EXPECT_NEAR(p.y, EzMath::Sin(a) * dist, 1e-4f);
        EXPECT_NEAR(p.z, z, 1e-4f);
        EXPECT_FLOAT_EQ(g->GetComponent<SplitterPart>()->size, size);
        EXPECT_FLOAT_EQ(g->GetComponent<SplitterPart>()->lifeTime, life);
    }
}

TEST_F(SplitterTest, GrainLivesOneSecondAndShrinksByEaseInCubic) {
    struct Case {
        float lifeTime;
        float shareLeft;  // of the start scale when the grain switches off
        float tolerance;
    };
    // One second of a two-second cubic shrink leaves 1 - (1/2)^3 = 7/8; the last scale set is
    // that of the frame before the switch-off, a sixtieth of a second earlier.
    for (const Case c : {Case{2.0f, 7.0f / 8, 0.01f}, Case{1.0f, 0.0f, 0.06f}}) {
        SCOPED_TRACE(c.lifeTime);
        // The number of frames is checked exactly, so each case starts with its clock at zero.
        engine::Time::Reset();
        SplitterPart* part = Grain();
        ASSERT_NE(part, nullptr);
        part->Init(0.8f, c.lifeTime, texture);
        EXPECT_FLOAT_EQ(part->transform()->localScale().x, 0.8f);
        int frames = 0;
        float lastScale = 0;
        // The limit lets a grain that never switches off fail the test instead of hanging it.
        while (part->gameObject()->activeSelf() && frames < 200) {
            // Read before the tick, so after the loop it holds the scale of the last frame in
            // which the grain was still active.
            lastScale = part->transform()->localScale().x;
            Frames(1);
            ++frames;
        }
        // Both cases end after 60 frames: the life time sets how fast a grain shrinks, not how
        // long it stays. With a life time of 1 the last scale is 1 - (59/60)^3, about 0.05, hence
        // the wider tolerance of 0.06.
        EXPECT_EQ(frames, 60);
        EXPECT_NEAR(lastScale / 0.8f, c.shareLeft, c.tolerance);
    }
}

TEST_F(SplitterTest, GrainClicksOnlyOnHardHitsWithSoundOn) {
    struct Case {
        float speed;
        bool soundOn;
        bool clicks;
    };
    // The limit of 8 is inclusive: 7.99 is silent and 8 clicks. The last case is far above it and
    // is silent just because sound is off.
    const Case cases[] = {{7, true, false},
                          {7.99f, true, false},
                          {8, true, true},
                          {9, true, true},
                          {30, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " sound " << c.soundOn);
        engine::Audio::null()->ClearPlayed();
        GameSettings::soundOn = c.soundOn;
        SplitterPart* part = Grain();
        ASSERT_NE(part, nullptr);
        // Ten hits without a frame between them give ten clicks, so a click does not wait for the
        // one before. They also give the random pitch ten samples.
        for (int k = 0; k < 10; ++k) part->OnCollisionEnter2D(HitAt(c.speed));
        const auto& played = engine::Audio::null()->played();
        ASSERT_EQ(played.size(), c.clicks ? 10u : 0u);
        for (const engine::PlayedSound& s : played) {
            EXPECT_EQ(s.clip, "grain_click");
            EXPECT_GE(s.pitch, 0.5f);
            EXPECT_LE(s.pitch, 1.2f);
        }
        part->Destroy();
    }
}

TEST_F(SplitterTest, GrainsMeetSandOnlyAndClickOnAHardLanding) {
    scene.physics().SetGravity({0, -30});
    auto floor = [&](const char* name, int layer, float y) {
        GameObject* o = scene.CreateObject(name);
        o->SetLayer(layer);
        o->transform()->SetPosition({20, y, 0});
        // The box is 1 high and centred on y, so its top lies half a unit above: the sand at 30
        // has its surface at 30.5.
        o->AddComponent<engine::BoxCollider2D>()->SetSize({40, 1});
        return o;
    };
    floor("Ball floor", Layers::ball, 36);  // grains fall through what is not sand
    floor("Sand", Layers::soil, 30);
    SplitterPart* a = Grain();
    SplitterPart* b = Grain();
    ASSERT_TRUE(a && b);
    b->transform()->SetPosition({20, 40.2f, 0});  // overlapping a: grains ignore each other
    a->Init(1, 2, texture);
    b->Init(1, 2, texture);
    // Falling 9 units at 30 takes about 0.77 seconds, or 46 frames. Frame 55 is thus after the
    // landing but before the grains switch off at 60.
    Frames(55);  // a fall of about 9 units lands at about 23 units/s
    for (SplitterPart* p : {a, b}) {
        const float y = p->transform()->position().y;
        EXPECT_GT(y, 30.4f);  // resting on the sand's top at 30.5
        // The ball floor's top is at 36.5, so a height below 33 also proves that the grain fell
        // through it.
        EXPECT_LT(y, 33.0f);
    }
    ASSERT_FALSE(engine::Audio::null()->played().empty());
    EXPECT_EQ(engine::Audio::null()->played()[0].clip, "grain_click");
}

TEST_F(SplitterTest, EffectHandsItsObjectsBackAfterOneSecond) {
    SandEmitterScript* e = Emitter();
    e->Init(4, 3, texture);
    EXPECT_EQ(ActiveGrains().size(), 4u);
    // One frame short of a second the emitter must still be active, which pins the end to the
    // sixtieth frame.
    Frames(59);
    EXPECT_TRUE(e->gameObject()->activeSelf());
    Frames(1);
    EXPECT_FALSE(e->gameObject()->activeInHierarchy());
    EXPECT_TRUE(ActiveGrains().empty());
    // Everything is free again: the next cut gets the same emitter and grains, re-parented.
    SandEmitterScript* again = Emitter({5, 5, 0});
    EXPECT_EQ(again, e);
    again->Init(4, 3, texture);
    EXPECT_EQ(ActiveGrains().size(), 4u);
    for (GameObject* g : ActiveGrains()) EXPECT_EQ(g->transform()->parent(), e->transform());
    // The second throw used the returned grains, so the pool did not have to grow beyond its first
    // six.
    EXPECT_EQ(pool->clonesOf(1), 6);
}

TEST_F(SplitterTest, SpentPoolThatMayNotGrowThrowsWhatItHas) {
    // With growth turned off the pool runs dry after six of the ten grains. Init has to cope with
    // that and leave the six it got in place.
    pool->Willgrow = false;
    SandEmitterScript* e = Emitter();
    e->Init(10, 3, texture);
    EXPECT_EQ(ActiveGrains().size(), 6u);
    EXPECT_EQ(pool->clonesOf(1), 6);
}

}  // namespace
