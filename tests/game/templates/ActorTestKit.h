/*
 * Runs real actor behaviours in a scene of their own and catches what they report. ActorTest
 * resets the process-wide state, then installs its FakeHost as ActorHost::instance, which is how
 * the actors reach it. The Make helpers spawn a template under one of two roots and call Setup;
 * Steps or Frames then advance the scene, or a test calls a callback directly with a made-up Hit.
 * Results are read from the host's lists, the actors themselves and the null audio device.
 */
#pragma once
// A headless scene with the game's templates and layers, a fake play session in place of the
// game manager, and helpers to place actors and drive frames and physics steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorHost.h"
#include "actors/BallScript.h"
#include "actors/BasketScript.h"
#include "actors/BombScript.h"
#include "actors/Layers.h"
#include "actors/ObstacleScript.h"
#include "actors/TrapDoorScript.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/templates/ObstacleKinds.h"
#include "game/templates/Templates.h"
#include "records/LevelData.h"
#include "support/EzRandom.h"
#include "support/GameSettings.h"
#include "support/PrefabManager.h"

// Stands in for the game manager: records what the actors report and, like the manager,
// sends "BombDidExplode" to the obstacles and then to the balls.
class FakeHost : public ActorHost {
  public:
    struct Report {
        BallScript* ball;
        BallItem basketItem;
        bool correctColor;
    };
    std::vector<Report> reports;
    std::vector<BombScript*> explosions;
    // Baskets are judged from this data, so a test that wants a verdict adds a ball item here;
    // MakeBasket alone does not.
    LevelData level;
    // When false, an explosion is still recorded but refused, and no message goes out.
    bool agree = true;
    engine::Scene* scene = nullptr;
    engine::GameObject* obstaclesRoot = nullptr;
    engine::GameObject* ballsRoot = nullptr;
    engine::Transform* viewRect = nullptr;

    void BallEnteredBasket(BallScript* ball, const BallItem& item, bool correct) override {
        reports.push_back({ball, item, correct});
    }
    bool TriggerBombExplosion(BombScript* bomb) override {
        explosions.push_back(bomb);
        if (!agree) return false;
        scene->SendMessageToTree(obstaclesRoot, "BombDidExplode", engine::MessageArg(bomb));
        scene->SendMessageToTree(ballsRoot, "BombDidExplode", engine::MessageArg(bomb));
        return true;
    }
    void BallPopped(BallScript* ball, engine::Vec3) override { popped.push_back(ball); }
    void SwitchPressed(ObstacleScript* s) override { pressed.push_back(s); }
    std::vector<BallScript*> popped;
    std::vector<ObstacleScript*> pressed;
    // Never null here; a test that needs no level resets ActorHost::instance instead.
    const LevelData* currentLevel() const override { return &level; }
    engine::Transform* gameViewRect() const override { return viewRect; }
};

class ActorTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    // The members are already built when this body runs. Time, random numbers, settings and audio
    // outlive a single test, so they are put back here to keep tests independent of their order.
    ActorTest() {
        engine::Time::Reset();
        EzRandom::Reset();
        RegisterGameTemplates();
        ConfigurePhysics(scene.physics());
        // Set after ConfigurePhysics so that the configuration cannot override it. A test that
        // needs falling sets its own gravity.
        scene.physics().SetGravity({0, 0});
        GameSettings::soundOn = true;
        // Sounds left playing by an earlier test could block new ones, so they are ended before
        // the list is emptied.
        engine::Audio::null()->FinishAll();
        engine::Audio::null()->ClearPlayed();
        host.scene = &scene;
        host.obstaclesRoot = obstacles = scene.CreateObject("Obstacles");
        host.ballsRoot = balls = scene.CreateObject("Balls");
        ActorHost::instance.Reset(&host);
    }
    // Members go in reverse order, so host is destroyed before scene. Clearing the pointer first
    // keeps actors that are torn down with the scene from reaching a dead host.
    ~ActorTest() override { ActorHost::instance.Reset(); }

    engine::GameObject* Spawn(const std::string& name, engine::Vec3 pos,
                              engine::GameObject* parent = nullptr) {
        const Prefab* p = TemplateRegistry::Find(name);
        // An unknown name marks the test as failed and yields null, without ending the test.
        EXPECT_NE(p, nullptr) << name;
        return p ? Instantiate(*p, pos, {}, parent ? parent->transform() : nullptr) : nullptr;
    }

    BallScript* MakeBall(engine::Vec2 pos, BallItem::BallColor color = BallItem::BallColor::Green,
                         int index = 0) {
        // Balls and baskets share the balls root, so a message sent to it reaches both.
        engine::GameObject* obj = Spawn("Ball", {pos.x, pos.y, 2}, balls);
        auto* ball = obj->GetComponent<BallScript>();
        BallItem item;
        item.ballColor = color;
        item.startPos = pos;
        ball->Setup(item, index);
        return ball;
    }

    BasketScript* MakeBasket(engine::Vec2 pos, BallItem::BallColor color, int index = 0) {
        engine::GameObject* obj = Spawn("Basket", {pos.x, pos.y, 2}, balls);
        auto* basket = obj->GetComponent<BasketScript>();
        BallItem item;
        item.ballColor = color;
        item.basketPos = pos;
        basket->Setup(item, index);
        return basket;
    }

    // Places an obstacle as level construction does (without cutting sand).
    template <typename Script = ObstacleScript>
    Script* MakeObstacle(ObstacleType type, engine::Vec2 pos, int index = 0, float length = 6) {
        const ObstacleKind* kind = KindOf(type);
        engine::GameObject* obj = Spawn(std::string(ObstacleTemplateName(type)),
                                        {pos.x, pos.y, kind ? kind->depth : 4.0f}, obstacles);
        Obstacle o;
        o.type = type;
        o.pos = pos;
        o.length = length;
        auto* script = obj->GetComponent<Script>();
        // Setup goes through ObstacleScript whatever Script is asked for. A BombScript is not an
        // ObstacleScript, so this lookup is separate and may find nothing.
        if (auto* base = obj->GetComponent<ObstacleScript>()) base->Setup(o, index);
        PlaceObstacle(obj, o);
        return script;
    }

    // A fixed block with a tag and a layer, for things to hit.
    engine::GameObject* Block(engine::Vec2 center, engine::Vec2 size, const std::string& tag,
                              int layer = Layers::Default) {
        // Blocks hang under neither root, so messages sent to the obstacles or the balls pass them
        // by.
        engine::GameObject* obj = scene.CreateObject("Block");
        obj->transform()->SetPosition({center.x, center.y, 0});
        obj->SetTag(tag);
        obj->SetLayer(layer);
        obj->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return obj;
    }

    // What a collision callback tells a behaviour about a hit on `other` at `speed`.
    static engine::Collision2D Hit(engine::GameObject* other, float speed,
                                   engine::Vec2 point = {}) {
        // The contact normal and the velocity always lie along x; only the speed and the contact
        // point vary. The other object must already have a collider.
        engine::Collision2D c;
        c.collider = other->GetComponent<engine::Collider2D>();
        c.gameObject = other;
        c.contacts.push_back({point, {1, 0}});
        c.relativeVelocity = {speed, 0};
        return c;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.StepFixed();
    }
    void Frames(int n) {
        // A frame is 1/60 s and a physics step 0.02 s, so the counts are not interchangeable: 6
        // frames last as long as 5 steps.
        for (int i = 0; i < n; ++i) scene.Tick(kFrame);
    }
    static const std::vector<engine::PlayedSound>& Played() {
        return engine::Audio::null()->played();
    }

    engine::Scene scene;
    FakeHost host;
    engine::GameObject* obstacles = nullptr;
    engine::GameObject* balls = nullptr;
};

inline bool StartsWith(const std::string& s, const std::string& prefix) {
    // Starting at 0, rfind can match only at index 0, so the rest of the string is not searched.
    // An empty prefix matches.
    return s.rfind(prefix, 0) == 0;
}
