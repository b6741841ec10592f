#pragma once
// The behaviour every obstacle carries: its index in the level's obstacle list, impact and
// rolling sounds, the push of an exploding bomb, and the play session's messages "Pause",
// "Resume", "BombDidExplode" (BombScript*), "RecordChanges" (SolutionPlaybackFrame*) and
// "Playback" (const SolutionPlayback*). Every part may be absent (a wall has no body, a peg no
// sound); the rules that need a part skip without it.
//
// Subclasses that override Awake must call ObstacleScript::Awake (it declares the messages).
#include "actors/SurfaceSounds.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"
#include "records/LevelData.h"

class BombScript;

class ObstacleScript : public engine::Behaviour {
  public:
    engine::AudioSource* audioSource = nullptr;         // template: impacts
    ClipSet sandClips, woodClips, wallClips;            // template
    ClipSet bombClips;                                  // template; read by no rule of the obstacle
    const ClipSet* audioClips = nullptr;                // the set used last
    engine::AudioSource* rollSource = nullptr;          // template
    engine::AudioClipPtr sandLoop, wallLoop, woodLoop;  // template
    engine::Rigidbody2D* rigidbody = nullptr;           // the obstacle's own body, found in Setup
    Obstacle obstacle;
    bool paused = false;
    engine::Vec2 savedVelocity;
    float savedAngularVelocity = 0;
    int index = 0;  // position in the level's obstacles
    engine::Vec3 lastPos;

    // Called once by level construction with the obstacle's index in the level's list.
    virtual void Setup(const Obstacle& o, int obstacleIndex);
    virtual void Pause();
    virtual void Resume();
    virtual void RecordChanges(SolutionPlaybackFrame* frame);
    virtual void Playback(const SolutionPlayback& entry);
    // Pushes the obstacle away from the exploding bomb (not the bomb's own obstacle).
    virtual void BombDidExplode(BombScript* bomb);

    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnCollisionStay2D(const engine::Collision2D& c) override;
    void OnCollisionExit2D(const engine::Collision2D& c) override;

  protected:
    // Velocity of a body saved and zeroed, the body made kinematic (paused) or the reverse.
    void Freeze(engine::Rigidbody2D* body);
    void Thaw(engine::Rigidbody2D* body);

  private:
    const ClipSet* ImpactSetFor(const engine::Collision2D& c) const;
    engine::AudioClipPtr LoopFor(const engine::Collision2D& c) const;
};
