/*
 * Owns the game objects and carries them from creation to deletion, one frame at a time. Objects
 * made inside Build are held back until the outermost builder returns, then woken and enabled as a
 * batch. Behaviours sit in one list per phase, which the frame code walks; a removed one leaves a
 * null in its slot, so a walk in progress keeps its indices. Destroy only marks and queues;
 * FlushDestroyed, at the end of the frame, runs the callbacks and frees the objects. FrameEnd must
 * therefore follow FrameUpdate, as it does in Tick.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {
Scene* g_current = nullptr;
constexpr double kStep = 0.02;
}  // namespace

Scene* Scene::current() {
    return g_current;
}

Scene::Scene() : physics_(std::make_unique<PhysicsWorld>()), input_(std::make_unique<Input>()) {
    // Scenes form a chain through previous_, which holds only when they are destroyed in the
    // reverse order of construction.
    previous_ = g_current;
    g_current = this;
}

Scene::~Scene() {
    // Behaviours see OnDestroy; then everything goes, deepest objects first.
    std::vector<GameObject*> all;
    for (auto& o : objects_) all.push_back(o.get());
    // Marking all of them first makes a Destroy called from an OnDestroy return at its first test
    // instead of queuing more work.
    for (GameObject* o : all) o->destroyPending_ = true;
    for (GameObject* o : all)
        for (auto& c : o->components_)
            if (c->awoken_) c->InternalDestroy();
    for (auto& list : phases_) list.clear();
    pendingStart_.clear();
    // Children before parents so no component outlives what it hangs on.
    std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
        auto depth = [](const GameObject* g) {
            int d = 0;
            for (const Transform* t = g->transform()->parent(); t; t = t->parent()) ++d;
            return d;
        };
        return depth(a.get()) > depth(b.get());
    });
    while (!objects_.empty()) objects_.pop_back();
    physics_.reset();
    g_current = previous_ == this ? nullptr : previous_;
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(this, name));
    GameObject* obj = objects_.back().get();
    if (buildDepth_ > 0) {
        obj->built_ = false;
        builtQueue_.push_back(obj);
    }
    if (parent) obj->transform()->SetParent(parent, false);
    return obj;
}

// Nested builds only raise buildDepth_; the outermost one brings it back to 0 and calls
// FinishBuild, so a template built inside another wakes together with it.
GameObject* Scene::Build(const std::function<GameObject*(Scene&)>& build) {
    assert(build && "Build: needs a builder");
    if (!build) return nullptr;
    ++buildDepth_;
    GameObject* root = build(*this);
    --buildDepth_;
    if (buildDepth_ == 0) FinishBuild();
    return root;
}

void Scene::FinishBuild() {
    std::vector<GameObject*> built;
    // The queue is emptied before any Awake runs, so a Build called from an Awake fills and
    // finishes a batch of its own.
    built.swap(builtQueue_);
    for (GameObject* o : built) o->built_ = true;
    for (GameObject* o : built) {
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        // An Awake may add components, so the size is read on each turn and the component is
        // reached by index.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) continue;
            c->awoken_ = true;
            c->InternalAwake();
        }
    }
    // Enabling is a second pass so that an OnEnable finds the batch's active objects already
    // awake. Activity is tested again because an Awake may have deactivated or destroyed some of
    // them.
    for (GameObject* o : built) {
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabled_) c->InternalEnable();
        }
    }
}

// Marks the whole subtree at once, so Find, Roots and the phase walks skip it from here on, while
// the memory stays valid until the flush. Parents enter the queue before their children, an order
// FlushDestroyed relies on when it walks backwards. A second call for the same object does
// nothing.
void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->destroyPending_) return;
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyPending_) continue;
        o->destroyPending_ = true;
        destroyQueue_.push_back(o);
        for (Transform* ch : o->transform()->children()) stack.push_back(ch->gameObject());
    }
}

// Stores a moment of game time: 0.5 asked for at time 3 is due at 3.5. FrameUpdate looks for due
// entries once a frame, so a zero or negative delay takes effect at the next such check.
void Scene::Destroy(GameObject* obj, float seconds) {
    assert(std::isfinite(seconds) && "Destroy: a finite delay");
    if (obj) timedDestroy_.push_back(Timed{Time::time() + static_cast<double>(seconds), obj});
}

void Scene::FlushDestroyed() {
    if (destroyQueue_.empty()) return;
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    // Objects were queued parents first; tear down children first.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        GameObject* o = *it;
        // Only a component that was effectively enabled gets the disable call before the destroy
        // call, so the active flags are checked up the whole parent chain.
        const bool active = o->built_ && [&] {
            for (const GameObject* g = o; g;
                 g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
                if (!g->activeSelf_) return false;
            return true;
        }();
        for (auto& c : o->components_) {
            if (!c->awoken_) continue;
            if (active && c->enabled_) c->InternalDisable();
            c->InternalDestroy();
        }
    }
    // A flag on each object of the batch rather than a set: the partition below asks it of
    // every object in the scene. Objects queued by the teardown itself wait for the next flush.
    for (GameObject* o : queue) o->doomed_ = true;
    auto doomed = [](const GameObject* o) { return o->doomed_; };
    // Timed entries hold raw pointers, so those of the batch must go before the objects are freed.
    timedDestroy_.erase(std::remove_if(timedDestroy_.begin(), timedDestroy_.end(),
                                       [&](const Timed& t) { return doomed(t.obj); }),
                        timedDestroy_.end());
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        GameObject* o = *it;
        // Detach from a surviving parent.
        Transform* p = o->transform()->parent();
        // Only the top object of a doomed subtree can need this; links between two doomed objects
        // disappear with them.
        if (p && !doomed(p->gameObject())) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o->transform()), sib.end());
            p->gameObject()->NoteTreeChange();
        }
    }
    // Delete children first: sort the doomed to the end by depth so components release in order.
    std::vector<std::unique_ptr<GameObject>> dying;
    // The partition is stable because Find and Roots report objects in creation order.
    auto keep = std::stable_partition(objects_.begin(), objects_.end(),
                                      [&](const auto& o) { return !doomed(o.get()); });
    for (auto it = keep; it != objects_.end(); ++it) dying.push_back(std::move(*it));
    objects_.erase(keep, objects_.end());
    std::stable_sort(dying.begin(), dying.end(), [](const auto& a, const auto& b) {
        auto depth = [](const GameObject* g) {
            int d = 0;
            for (const Transform* t = g->transform()->parent(); t; t = t->parent()) ++d;
            return d;
        };
        return depth(a.get()) > depth(b.get());
    });
    while (!dying.empty()) dying.pop_back();
}

// "GameLevel/Soil" splits at index 9: a root named "GameLevel" is sought, and its transform is
// asked for "Soil". If that fails, the search goes on with the next root of the same name. Without
// a slash the first matching root is returned.
GameObject* Scene::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyPending_ || o->transform()->parent() || o->name() != root) continue;
        if (slash == std::string::npos) return o.get();
        if (Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform()->parent() && !o->destroyPending_) out.push_back(o.get());
    return out;
}

// Receivers are gathered before the first one is called, so a handler may change the tree without
// disturbing the walk. Children are pushed in reverse to come off the stack in order: a root R
// with children A and B, and A1 under A, gives R, A, A1, B. An inactive object hides everything
// below it.
void Scene::SendMessageToTree(GameObject* root, const std::string& name, const MessageArg& arg) {
    if (!root || !root->activeInHierarchy()) return;
    std::vector<Behaviour*> targets;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf_ || o->destroyPending_) continue;
        for (auto& c : o->components_)
            if (Behaviour* b = c->asBehaviour(); b && b->HandlesMessage(name)) targets.push_back(b);
        const auto& ch = o->transform()->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    for (Behaviour* b : targets) b->ReceiveMessage(name, arg);
}

void Scene::RegisterBehaviour(Behaviour* b) {
    for (int p = 0; p < Behaviour::kListCount; ++p) {
        b->sceneSlot_[p] = phases_[p].size();
        phases_[p].push_back(b);
    }
}

void Scene::UnregisterBehaviour(Behaviour* b) {
    // Each behaviour knows its slots, so tearing down a level of hundreds stays linear.
    for (int p = 0; p < Behaviour::kListCount; ++p) {
        const size_t slot = b->sceneSlot_[p];
        // The stored slot can be stale: it is -1 once the behaviour has left this list, and past
        // the end after the scene's destructor has cleared it.
        if (slot < phases_[p].size() && phases_[p][slot] == b) {
            phases_[p][slot] = nullptr;
            phaseDirty_[p] = true;
        }
        b->sceneSlot_[p] = static_cast<size_t>(-1);
    }
    if (b->startQueued_ && b->startSlot_ < pendingStart_.size() &&
        pendingStart_[b->startSlot_] == b)
        pendingStart_[b->startSlot_] = nullptr;
}

void Scene::QueueStart(Behaviour* b) {
    if (b->startQueued_ || b->started_) return;
    b->startQueued_ = true;
    b->startSlot_ = pendingStart_.size();
    pendingStart_.push_back(b);
}

void Scene::FlushStarts() {
    // The queue may grow while it is walked: Start can create objects whose Start must also
    // run before their first update.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b) continue;
        pendingStart_[i] = nullptr;
        b->startQueued_ = false;  // queued again when it is enabled later
        b->startSlot_ = static_cast<size_t>(-1);
        GameObject* o = b->gameObject();
        if (o->destroyPending_ || !o->activeInHierarchy() || !b->enabled()) continue;
        // Set before the call so that a QueueStart reached from inside Start is ignored.
        b->started_ = true;
        b->Start();
    }
    pendingStart_.clear();
}

template <typename F>
void Scene::ForEachBehaviour(int phase, F&& f) {
    std::vector<Behaviour*>& list = phases_[phase];
    const unsigned bit = 1u << phase;
    // The count is fixed up front: behaviours registered by a hook land behind it and wait for the
    // next walk. Access is by index because such an addition may reallocate the list.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        // The list of every behaviour is walked for sequences and delayed calls, which few of
        // them have at any one time (a level's two hundred sand pieces never do).
        if (phase == Behaviour::kEveryBehaviour && b->sequences_.empty() && b->invokes_.empty())
            continue;
        if (!b->started_ || !b->enabled()) continue;
        GameObject* o = b->gameObject();
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        f(b);
        // A behaviour destroyed by its own hook has already left every list.
        if (list[i] == b && (b->skippedLists_ & bit)) {
            list[i] = nullptr;
            b->sceneSlot_[phase] = static_cast<size_t>(-1);
            phaseDirty_[phase] = true;
        }
    }
    if (phaseDirty_[phase]) CompactPhase(phase);
}

void Scene::CompactPhase(int phase) {
    std::vector<Behaviour*>& list = phases_[phase];
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    // Slots must follow the move: in a list A, null, C, the last one goes from slot 2 to slot 1.
    for (size_t i = 0; i < list.size(); ++i) list[i]->sceneSlot_[phase] = i;
    phaseDirty_[phase] = false;
}

int Scene::AddPostStepHook(std::function<void()> fn) {
    postStep_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}
void Scene::RemovePostStepHook(int id) {
    postStep_.erase(std::remove_if(postStep_.begin(), postStep_.end(),
                                   [id](const auto& h) { return h.first == id; }),
                    postStep_.end());
}
int Scene::AddPreUpdateHook(std::function<void()> fn) {
    preUpdate_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}

void Scene::RunFixedStep() {
    // Until EndFixedStep, Time reads the step clock, so starts, FixedUpdate, collision callbacks
    // and hooks must all stay between the two calls.
    Time::BeginFixedStep();
    FlushStarts();
    ForEachBehaviour(Behaviour::kFixedUpdateList, [](Behaviour* b) { b->FixedUpdate(); });
    physics_->Step(static_cast<float>(kStep));
    physics_->DeliverEvents();
    for (size_t i = 0; i < postStep_.size(); ++i) postStep_[i].second();
    Time::EndFixedStep();
}

void Scene::StepFixed() {
    RunFixedStep();
}

void Scene::Tick(float dt) {
    FrameUpdate(dt);
    FrameEnd();
}

void Scene::FrameUpdate(float dt) {
    Time::BeginFrame(dt);
    // Input is taken once, ahead of the steps, so each fixed step and the Update of this frame see
    // the same touches.
    input_->BeginFrame();

    accumulator_ += static_cast<double>(Time::deltaTime());
    int steps = 0;
    // At 1/60 s of game time a frame, the first frame runs no step, the second reaches 0.0333,
    // runs one and keeps 0.0133, and six frames give five steps. The 1e-9 lets a sum that rounding
    // left just short of 0.02 still count.
    while (accumulator_ + 1e-9 >= kStep && steps < kMaxStepsPerFrame) {
        RunFixedStep();
        accumulator_ -= kStep;
        ++steps;
    }
    // Drops a backlog the step limit could not clear, so slow frames do not pile up ever more
    // steps: from 0.5 s, eight steps use 0.16 and the remaining 0.34 is discarded.
    if (steps == kMaxStepsPerFrame && accumulator_ > kStep) accumulator_ = 0;

    // Needed again here for behaviours queued during the steps, and for frames in which no step
    // ran.
    FlushStarts();
    for (size_t i = 0; i < preUpdate_.size(); ++i) preUpdate_[i].second();
    ForEachBehaviour(Behaviour::kUpdateList, [](Behaviour* b) { b->Update(); });

    NextPhaseSerial();
    ForEachBehaviour(Behaviour::kEveryBehaviour, [](Behaviour* b) {
        b->RunInvokes();
        // A delayed call may just have deactivated the object, in which case its sequences must
        // not resume.
        if (b->gameObject()->activeInHierarchy()) b->ResumeSequences(WaitKind::NextFrame);
    });
    if (!timedDestroy_.empty()) {
        const double now = Time::time() + 1e-6;
        std::vector<GameObject*> due;
        for (auto it = timedDestroy_.begin(); it != timedDestroy_.end();) {
            if (it->at <= now) {
                due.push_back(it->obj);
                it = timedDestroy_.erase(it);
            } else {
                ++it;
            }
        }
        // Marked before LateUpdate, these objects already miss that phase and are freed in
        // FrameEnd.
        for (GameObject* o : due) Destroy(o);
    }

    ForEachBehaviour(Behaviour::kLateUpdateList, [](Behaviour* b) { b->LateUpdate(); });
}

void Scene::FrameEnd() {
    NextPhaseSerial();
    ForEachBehaviour(Behaviour::kEveryBehaviour,
                     [](Behaviour* b) { b->ResumeSequences(WaitKind::EndOfFrame); });
    FlushDestroyed();
}

}  // namespace engine
