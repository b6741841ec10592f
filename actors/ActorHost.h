#pragma once
// What the level's actors ask of the play session above them. The game manager implements it
// and sets `instance`; tests put a fake in its place. Actors read `instance` at the moment
// they call, so it may change between levels; with no host the calls are skipped.
#include "engine/core/Current.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class BallScript;
class BombScript;
class ObstacleScript;
struct BallItem;
struct LevelData;

class ActorHost {
  public:
    static inline engine::Current<ActorHost> instance;
    virtual ~ActorHost() = default;

    // A ball came to rest within reach of the basket of `basketItem` (once per ball).
    virtual void BallEnteredBasket(BallScript* ball, const BallItem& basketItem,
                                   bool correctColor) = 0;
    // Carries out the explosion of `bomb`; the bomb goes off only when this returns true.
    virtual bool TriggerBombExplosion(BombScript* bomb) = 0;
    // The level being played (balls look for baskets in it); nullptr when none is built.
    virtual const LevelData* currentLevel() const = 0;
    // The game screen's rectangle (an object with a RectTransform on the interface canvas)
    // that the explosion flash joins; nullptr leaves the flash in the world.
    virtual engine::Transform* gameViewRect() const { return nullptr; }
    // A ball took the star `star` (already switched off).
    virtual void StarCollected(engine::GameObject* /*star*/) {}
    // A ball popped at `at` (already switched off): it can no longer reach its basket.
    virtual void BallPopped(BallScript* /*ball*/, engine::Vec3 /*at*/) {}
    // A switch was pressed (its gates are already open).
    virtual void SwitchPressed(ObstacleScript* /*switchObstacle*/) {}
};
