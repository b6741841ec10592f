/*
 * Records a level at one moment and writes it back later. Capture walks the level's object list
 * once: an object with a Poly is stored as an outline and a flag, while anything else goes through
 * CaptureActor, which saves its subtree and then the fields of its ball, obstacle or bomb script.
 * Restore first removes what was added since, then puts back pieces, object flags, bodies and
 * script fields in that order. Both sides share flat buffers whose counts mark the entries in use,
 * and Clear only resets those counts and the captured flag.
 */
#include "game/LevelSnapshot.h"

#include "actors/BallScript.h"
#include "actors/BombScript.h"
#include "actors/ObstacleScript.h"
#include "actors/TrapDoorScript.h"
#include "engine/core/Scene.h"
#include "terrain/Poly.h"

using engine::GameObject;

void LevelSnapshot::Clear() {
    captured_ = false;
    // The vectors keep their old entries, stale pointers included, so loops over them must stop at
    // these counts and not at size().
    objectCount_ = pieceCount_ = objectStateCount_ = bodyCount_ = ballCount_ = obstacleCount_ =
        bombCount_ = 0;
}

void LevelSnapshot::Capture(const std::vector<GameObject*>& levelObjects, Counters counters) {
    Clear();
    captured_ = true;
    counters_ = counters;
    // Destroyed objects skipped below are counted too, because Restore uses this as an index into
    // the list: with 10 entries, 2 of them destroyed, the first newcomer is still at index 10.
    objectCount_ = levelObjects.size();
    if (scene) accumulator_ = scene->stepAccumulator();
    for (GameObject* obj : levelObjects) {
        if (obj->destroyed()) continue;
        if (Zandor::Poly* poly = obj->GetComponent<Zandor::Poly>()) {
            Piece& p = Slot(pieces_, pieceCount_);
            p.poly = poly;
            p.path.assign(poly->path.begin(), poly->path.end());
            p.active = obj->activeSelf();
            continue;
        }
        CaptureActor(obj);
    }
}

// Balls, baskets and obstacles: their whole subtree (a trap door's door, a basket's cup).
void LevelSnapshot::CaptureActor(GameObject* root) {
    CaptureTree(root);
    if (BallScript* b = root->GetComponent<BallScript>()) {
        Ball& s = Slot(balls_, ballCount_);
        // The values are matched to Ball's fields by position. Neighbours share types, so a
        // swapped pair would compile and restore wrongly.
        s = Ball{b,
                 b->inBasket,
                 b->isMoving,
                 b->paused,
                 b->speed,
                 b->savedAngularVelocity,
                 b->lastSquish,
                 b->vel,
                 b->savedVelocity,
                 b->ballAngle,
                 b->lastPos};
    }
    if (ObstacleScript* o = root->GetComponent<ObstacleScript>()) {
        ObstacleState& s = Slot(obstacles_, obstacleCount_);
        // Null for an obstacle of another kind, which then stores a rotation of 0 that Restore
        // skips.
        auto* door = dynamic_cast<TrapDoorScript*>(o);
        s = ObstacleState{o,
                          door,
                          o->paused,
                          o->savedVelocity,
                          o->savedAngularVelocity,
                          door ? door->lastRotation : 0.0f,
                          o->lastPos};
    }
    if (BombScript* b = root->GetComponent<BombScript>()) {
        Bomb& s = Slot(bombs_, bombCount_);
        s = Bomb{b, b->aboutToExplode, b->exploding, b->speed, b->vel};
    }
}

void LevelSnapshot::CaptureTree(GameObject* obj) {
    Object& o = Slot(objects_, objectStateCount_);
    // Filled completely before the recursion below, which may grow objects_ and leave this
    // reference dangling.
    o = Object{obj, obj->activeSelf(), obj->layer()};
    if (engine::Rigidbody2D* rb = obj->GetComponent<engine::Rigidbody2D>()) {
        Body& b = Slot(bodies_, bodyCount_);
        b.body = rb;
        b.state = rb->SaveState();
    }
    for (engine::Transform* child : obj->transform()->children()) CaptureTree(child->gameObject());
}

LevelSnapshot::Counters LevelSnapshot::Restore(std::vector<GameObject*>& levelObjects) const {
    // Clear does not touch counters_, so an empty snapshot returns zeros or the counters of its
    // last capture.
    if (!captured_) return counters_;
    // What came after the moment: pieces split off since, effects of deliveries and blasts.
    for (std::size_t i = objectCount_; i < levelObjects.size(); ++i) {
        GameObject* obj = levelObjects[i];
        // Destruction waits for the end of the frame, so switching off takes the object out of
        // play now.
        obj->SetActive(false);
        if (auto* piece = obj->GetComponent<Zandor::Poly>()) piece->CleanUp();
        obj->scene()->Destroy(obj);
    }
    // The check keeps a list that has become shorter from being padded with null pointers.
    if (levelObjects.size() > objectCount_) levelObjects.resize(objectCount_);
    if (scene) scene->SetStepAccumulator(accumulator_);

    for (std::size_t i = 0; i < pieceCount_; ++i) {
        const Piece& p = pieces_[i];
        GameObject* obj = p.poly->gameObject();
        // Switching on comes before the mesh update and switching off after it, so a piece whose
        // flag changes is active while its outline is rebuilt. Unchanged outlines skip the
        // rebuild.
        if (p.active && !obj->activeSelf()) obj->SetActive(true);
        if (p.poly->path != p.path) p.poly->UpdateMesh(p.path);
        if (!p.active && obj->activeSelf()) obj->SetActive(false);
    }
    for (std::size_t i = 0; i < objectStateCount_; ++i) {
        const Object& o = objects_[i];
        if (o.obj->layer() != o.layer) o.obj->SetLayer(o.layer);
        if (o.obj->activeSelf() != o.active) o.obj->SetActive(o.active);
    }
    // A body that slept at the moment comes back awake: the sand pieces under it were rebuilt,
    // and Box2D only marks the new contacts of a sleeping body as touching once it wakes, so it
    // would hang in the air when the next stroke digs that sand away. At rest it falls asleep
    // again as before.
    for (std::size_t i = 0; i < bodyCount_; ++i) {
        engine::Rigidbody2D::State state = bodies_[i].state;
        state.awake = true;
        bodies_[i].body->RestoreState(state);
    }
    // Script fields follow the activation and body calls, so the recorded values replace anything
    // those calls may have written to them.
    for (std::size_t i = 0; i < ballCount_; ++i) {
        const Ball& s = balls_[i];
        BallScript& b = *s.ball;
        b.inBasket = s.inBasket;
        b.isMoving = s.isMoving;
        b.paused = s.paused;
        b.speed = s.speed;
        b.savedAngularVelocity = s.savedAngularVelocity;
        b.lastSquish = s.lastSquish;
        b.vel = s.vel;
        b.savedVelocity = s.savedVelocity;
        b.ballAngle = s.ballAngle;
        b.lastPos = s.lastPos;
    }
    for (std::size_t i = 0; i < obstacleCount_; ++i) {
        const ObstacleState& s = obstacles_[i];
        s.obstacle->paused = s.paused;
        s.obstacle->savedVelocity = s.savedVelocity;
        s.obstacle->savedAngularVelocity = s.savedAngularVelocity;
        s.obstacle->lastPos = s.lastPos;
        if (s.trapDoor) s.trapDoor->lastRotation = s.lastRotation;
    }
    for (std::size_t i = 0; i < bombCount_; ++i) {
        const Bomb& s = bombs_[i];
        s.bomb->speed = s.speed;
        s.bomb->vel = s.vel;
        s.bomb->RestoreFuse(s.aboutToExplode, s.exploding);
    }
    // The counters are only handed back; the caller has to apply them, as UndoLastStroke does.
    return counters_;
}
