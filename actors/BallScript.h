#pragma once
// One coloured ball of a level: damps itself to a full stop and is judged against the baskets
// when it stops, keeps speed when it grazes sand, sounds and squashes on impacts, rolls with a
// loop, lights its basket, removes triggers it touches, and answers the play session's
// messages "Pause", "Resume", "BombDidExplode" (BombScript*), "RecordChanges"
// (SolutionPlaybackFrame*) and "Playback" (const SolutionPlayback*).
//
// Speeds in world units per second, angles in degrees, times in game seconds.
#include <vector>

#include "actors/SurfaceSounds.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "records/LevelData.h"

class BombScript;

class BallScript : public engine::Behaviour {
  public:
    // Fields marked "template" are filled by the ball's template and never set by code.
    bool inBasket = false;  // reported as resting in a basket; never cleared
    bool isMoving = false;
    BallItem ballItem;
    float speed = 0;  // the speed as the ball's own rules see it
    engine::MaterialPtr materialGreen, materialYellow, materialBlue;  // template
    engine::MeshRenderer* renderer = nullptr;                         // template: the body
    engine::MeshRenderer* shine = nullptr;                            // template: highlight
    engine::Transform* scaleObject = nullptr;   // template: squashed; sits under rotateObject
    engine::Transform* rotateObject = nullptr;  // template: x axis turned to the last contact
    engine::Transform* shineObject = nullptr;   // template: kept upright
    engine::MaterialPtr currentMaterial;        // the body material of the ball's colour
    engine::AudioSource* rollSource = nullptr;  // template
    engine::AudioClipPtr sandLoop, wallLoop, woodLoop;   // template
    engine::AudioSource* audioSource = nullptr;          // template: impacts
    ClipSet sandClips, woodClips, wallClips, ballClips;  // template
    const ClipSet* audioClips = nullptr;  // the set of the last impact sound (one of the four)
    engine::Rigidbody2D* rigidbody = nullptr;
    int soilLayer = -1;    // layer "soil"
    int basketLayer = -1;  // layer "basket_ball"
    engine::Vec2 vel;      // velocity at the last physics step
    bool paused = false;
    engine::Vec2 savedVelocity;
    engine::Vec3 ballAngle;  // world rotation given to rotateObject every frame
    float savedAngularVelocity = 0;
    engine::Vec3 lastPos;  // position at the last recorded entry
    int index = 0;         // position in the level's ballItems
    float lastSquish = 0;  // game time of the last squash

    // Called once by level construction, with the item's index in ballItems.
    void Setup(const BallItem& item, int itemIndex);
    // Judges a resting ball against every basket of the current level (once per ball's life).
    void CheckBallInBasket();
    void Pause();
    void Resume();
    void BombDidExplode(BombScript* bomb);
    void RecordChanges(SolutionPlaybackFrame* frame);
    void Playback(const SolutionPlayback& entry);
    // The ball bursts (a spike): it leaves a puff of its colour and is switched off, which
    // the play session counts as a ball lost. Nothing for a ball already switched off.
    void Pop();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnCollisionStay2D(const engine::Collision2D& c) override;
    void OnCollisionExit2D(const engine::Collision2D& c) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    void FindParts();
    void GrazeSand();
    void TurnToContact(const engine::Collision2D& c);
    void HiliteBasketOf(const engine::Collision2D& c);
    void PlayImpact(const engine::Collision2D& c, float v);
    const engine::AudioClipPtr* LoopFor(const engine::Collision2D& c) const;
    const ClipSet& ImpactSetFor(const engine::Collision2D& c) const;
    engine::Sequence Squash(float impactSpeed);
};
