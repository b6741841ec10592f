#pragma once
// A trap door: the obstacle object stands at the hinge; its door child has its own body on a
// hinge joint. Pause, resume, recording, playback and the bomb push act on the door.
#include "actors/ObstacleScript.h"

class TrapDoorScript : public ObstacleScript {
  public:
    engine::GameObject* door = nullptr;  // template: the first child, with body and hinge
    float lastRotation = 0;              // door's world rotation (degrees) at the last entry

    void Pause() override;
    void Resume() override;
    // Records when the door turned by 0.1 degree or more: the hinge's position, the door's angle.
    void RecordChanges(SolutionPlaybackFrame* frame) override;
    // Places the hinge and turns the door to the entry's angle.
    void Playback(const SolutionPlayback& entry) override;
    // Pushes the door at the fixed world point (-12, 0), left of the field, so that the push
    // also turns it about its hinge.
    void BombDidExplode(BombScript* bomb) override;

  private:
    engine::Rigidbody2D* doorBody() const;
};
