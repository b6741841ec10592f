#pragma once
// The state of a level in play at one moment, to put it back exactly: every sand piece's
// outline and whether it is there, and for every ball and obstacle its bodies (pose,
// velocities, sleeping, kinematic or not), its objects' active flags and layers, and the
// fields its own rules step with (a ball's motion and basket flags, a bomb's fuse, the saved
// velocities of a pause). Objects the level gained after the moment (new sand pieces,
// effects) go when it is put back.
//
// A snapshot keeps pointers to the level's objects: valid until the level is cleaned up, and
// only for the level's object list it was captured from. Capturing into a used snapshot
// reuses its buffers.
#include <cstddef>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/SnapshotFields.h"
#include "terrain/Poly.h"

class LevelSnapshot {
  public:
    // Counters of the game manager that belong to the moment.
    struct Counters {
        int ballsLeft = 0;
        int starsCollected = 0;
        int wrongDeliveries = 0;
    };
    // The scene whose step accumulator is kept with the moment (may be null).
    engine::Scene* scene = nullptr;

    void Capture(const std::vector<engine::GameObject*>& levelObjects, Counters counters);
    // Puts the level back; objects added to `levelObjects` after the capture are switched off,
    // destroyed (end of frame) and dropped from the list. Call between physics steps.
    Counters Restore(std::vector<engine::GameObject*>& levelObjects) const;
    bool empty() const { return !captured_; }
    void Clear();
    std::size_t pieceCount() const { return pieceCount_; }

  private:
    // A piece's outline with all that was built of it: a piece the stroke reshaped gets it
    // back as it was, without building it again. Kept from one capture to the next while the
    // piece stays that build, so a capture copies only the pieces changed since the last.
    struct Piece {
        Zandor::Poly* poly = nullptr;
        Zandor::Poly::Built built;
        bool active = true;
    };
    struct Object {
        engine::GameObject* obj = nullptr;
        bool active = true;
        int layer = 0;
    };
    struct Body {
        engine::Rigidbody2D* body = nullptr;
        engine::Rigidbody2D::State state;
    };
    // The fields each kind's own rules step with (SnapshotFields.h).
    struct Ball {
        BallScript* ball = nullptr;
        BallFields::Kept::Values kept;
    };
    struct ObstacleState {
        ObstacleScript* obstacle = nullptr;
        TrapDoorScript* trapDoor = nullptr;  // the same object, when it is a trap door
        ObstacleFields::Kept::Values kept;
        TrapDoorFields::Kept::Values door;
    };
    struct Bomb {
        BombScript* bomb = nullptr;
        BombFields::Kept::Values kept;
        BombFields::Fuse::Values fuse;
    };

    void CaptureActor(engine::GameObject* root);
    void CaptureTree(engine::GameObject* obj);
    template <typename T>
    static T& Slot(std::vector<T>& v, std::size_t& n) {
        if (n == v.size()) v.emplace_back();
        return v[n++];
    }

    bool captured_ = false;
    std::size_t objectCount_ = 0;  // size of the level's object list at the capture
    double accumulator_ = 0;
    Counters counters_;
    // Buffers grow to the largest level seen and are reused; the counts say what is in use.
    std::vector<Piece> pieces_;
    std::size_t pieceCount_ = 0;
    std::vector<Object> objects_;
    std::size_t objectStateCount_ = 0;
    std::vector<Body> bodies_;
    std::size_t bodyCount_ = 0;
    std::vector<Ball> balls_;
    std::size_t ballCount_ = 0;
    std::vector<ObstacleState> obstacles_;
    std::size_t obstacleCount_ = 0;
    std::vector<Bomb> bombs_;
    std::size_t bombCount_ = 0;
};
