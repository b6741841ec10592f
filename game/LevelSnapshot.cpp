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
    objectCount_ = levelObjects.size();
    if (scene) accumulator_ = scene->stepAccumulator();
    for (GameObject* obj : levelObjects) {
        if (obj->destroyed()) continue;
        if (Zandor::Poly* poly = obj->GetComponent<Zandor::Poly>()) {
            Piece& p = Slot(pieces_, pieceCount_);
            if (p.poly != poly || p.built.id != poly->buildId()) poly->SaveBuilt(&p.built);
            p.poly = poly;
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
        Slot(balls_, ballCount_) = Ball{b, BallFields::Kept::Read(*b)};
    }
    if (ObstacleScript* o = root->GetComponent<ObstacleScript>()) {
        auto* door = dynamic_cast<TrapDoorScript*>(o);
        Slot(obstacles_, obstacleCount_) = ObstacleState{
            o, door, ObstacleFields::Kept::Read(*o),
            door ? TrapDoorFields::Kept::Read(*door) : TrapDoorFields::Kept::Values{}};
    }
    if (BombScript* b = root->GetComponent<BombScript>()) {
        Slot(bombs_, bombCount_) = Bomb{b, BombFields::Kept::Read(*b), BombFields::Fuse::Read(*b)};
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
    if (!captured_) return counters_;
    // What came after the moment: pieces split off since, effects of deliveries and blasts.
    for (std::size_t i = objectCount_; i < levelObjects.size(); ++i) {
        GameObject* obj = levelObjects[i];
        obj->SetActive(false);
        if (auto* piece = obj->GetComponent<Zandor::Poly>()) piece->CleanUp();
        obj->scene()->Destroy(obj);
    }
    if (levelObjects.size() > objectCount_) levelObjects.resize(objectCount_);
    if (scene) scene->SetStepAccumulator(accumulator_);

    for (std::size_t i = 0; i < pieceCount_; ++i) {
        const Piece& p = pieces_[i];
        GameObject* obj = p.poly->gameObject();
        if (p.active && !obj->activeSelf()) obj->SetActive(true);
        if (p.poly->buildId() != p.built.id) p.poly->RestoreBuilt(p.built);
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
    for (std::size_t i = 0; i < ballCount_; ++i)
        BallFields::Kept::Write(*balls_[i].ball, balls_[i].kept);
    for (std::size_t i = 0; i < obstacleCount_; ++i) {
        const ObstacleState& s = obstacles_[i];
        ObstacleFields::Kept::Write(*s.obstacle, s.kept);
        if (s.trapDoor) TrapDoorFields::Kept::Write(*s.trapDoor, s.door);
    }
    for (std::size_t i = 0; i < bombCount_; ++i) {
        const Bomb& s = bombs_[i];
        BombFields::Kept::Write(*s.bomb, s.kept);
        const auto [armed, hasExploded] = s.fuse;
        s.bomb->RestoreFuse(armed, hasExploded);
    }
    return counters_;
}
