#pragma once
// The fuse of one bomb. A knock above 5 (relative speed, units/s) or sliding faster than 2.1
// arms it: it blinks red and beeps ever faster. Armed, it explodes in the first physics step in
// which it moves slower than 2.1; a knock above 15 explodes it at once. Another bomb's blast
// sets it off only within `chainReach`: the speed a blast hands a bomb farther off never arms
// it (it would reach every bomb on the field), though a knock that flight ends in still does.
// The explosion itself is the host's (TriggerBombExplosion); afterwards the bomb stays in the
// level, hidden and inert. Sits beside an ObstacleScript, which gives the bomb its index, pause,
// recording and its push by other bombs.
#include "actors/SurfaceSounds.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

class BombScript : public engine::Behaviour {
  public:
    engine::AudioSource* audioSource = nullptr;  // template: beeps and the explosion
    ClipSet bombClips;                           // template: explosion sounds
    engine::AudioClipPtr beepClip;               // template
    engine::MeshRenderer* renderer = nullptr;    // template: its second material blinks
    engine::Rigidbody2D* rigidBody = nullptr;
    int soilLayer = -1;
    float chainReach = 0;  // template: how near another bomb's blast sets this one off
    engine::Vec2 vel;      // velocity at the last physics step
    float speed = 0;
    bool aboutToExplode = false;  // armed
    bool exploding = false;       // has exploded
    bool chainLit = false;        // a near blast: goes off in its next physics step
    bool blastCarried = false;    // moving with a far blast's push: sliding does not arm it

    // Explodes now when the host agrees; does nothing once the bomb has exploded.
    void ExplodeNow();
    // Puts the fuse back to a saved moment (undo): an armed bomb blinks again from the first
    // period, an unarmed one stops; `hasExploded` only sets the flag (the body and layer are
    // put back by their owner).
    void RestoreFuse(bool armed, bool hasExploded);
    // Another bomb went off: near enough, this one follows; farther off it only flies.
    void FeelBlast(const BombScript& other);

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnCollisionStay2D(const engine::Collision2D& c) override;

  private:
    void Arm();
    bool frozen() const;
    void SetBlinkColor(engine::Color c);
    engine::Sequence Blink();
};
