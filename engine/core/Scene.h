#pragma once
// The Scene owns every GameObject and drives the frame.
//
// Order within one frame (Tick):
//   1. input            the touch list for this frame is taken from the Input source
//   2. fixed steps      while the accumulator holds 0.02 s (at most kMaxStepsPerFrame):
//                         pending Start calls, FixedUpdate of behaviours, the physics step,
//                         collision and trigger callbacks (gathered during the step,
//                         delivered after it), then the post-step hooks (game drivers)
//   3. Update           pending Start calls first
//   4. sequences        sequences waiting on NextFrame / Seconds / RealSeconds, delayed calls
//   5. LateUpdate
//   6. end of frame     EndOfFrame sequences, then the destruction of objects asked for
// Drawing happens between 5 and 6 (the application calls Render on the renderer); nothing
// changes game state while a frame is drawn.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MessageArg.h"

namespace engine {

class Behaviour;
class PhysicsWorld;
class Input;

class Scene {
  public:
    static constexpr int kMaxStepsPerFrame = 8;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene in use (the last one constructed and not yet destroyed).
    static Scene* current();

    // Creates an active object at the world origin; parent may be null.
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Runs `build` as a template: Awake/OnEnable of everything it creates wait until it returns.
    GameObject* Build(const std::function<GameObject*(Scene&)>& build);
    // Destroys the object and everything below it at the end of the frame.
    void Destroy(GameObject* obj);
    // Destroys the object `seconds` from now.
    void Destroy(GameObject* obj, float seconds);
    // Object by path from a root: "GameLevel/Soil". Inactive objects are found too.
    GameObject* Find(const std::string& path) const;
    std::vector<GameObject*> Roots() const;
    int objectCount() const { return static_cast<int>(objects_.size()); }

    // Sends a message to `root` and every active object below it; only behaviours that
    // declared the name answer.
    void SendMessageToTree(GameObject* root, const std::string& name, const MessageArg& arg = {});

    // One frame of `dt` real seconds (headless runs pass exactly 1/60).
    void Tick(float dt);
    // The two halves of Tick, for a caller that draws in between.
    void FrameUpdate(float dt);
    void FrameEnd();
    // Only the fixed-step part; for tests that drive physics directly.
    void StepFixed();
    // Runs the destruction queue now (normally the end of each frame).
    void FlushDestroyed();
    // Game time not yet stepped (seconds, below one fixed step): where the physics steps fall
    // between frames. Kept with a saved moment of play so that the steps fall the same way.
    double stepAccumulator() const { return accumulator_; }
    void SetStepAccumulator(double a) { accumulator_ = a; }

    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    // Hooks that run after each physics step's callbacks (game drivers); returns an id.
    int AddPostStepHook(std::function<void()> fn);
    void RemovePostStepHook(int id);
    // Hooks run at the start of each frame's Update phase, before behaviours' Update.
    int AddPreUpdateHook(std::function<void()> fn);

    // Internal: lifecycle bookkeeping used by GameObject and Behaviour.
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    bool building() const { return buildDepth_ > 0; }
    void QueueStart(Behaviour* b);
    void QueueBuilt(GameObject* obj) { builtQueue_.push_back(obj); }

  private:
    void FlushStarts();
    void FinishBuild();
    void RunFixedStep();
    void DestroyNow(GameObject* obj);
    // Calls f for every started, enabled, live behaviour of the phase's list, in the order they
    // were created; one whose hook of that phase turned out empty leaves the list.
    template <typename F>
    void ForEachBehaviour(int phase, F&& f);
    void CompactPhase(int phase);

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Behaviours by phase (Behaviour::PhaseList): the scene walks each list once or twice a frame.
    std::vector<Behaviour*> phases_[4];
    bool phaseDirty_[4] = {false, false, false, false};
    std::vector<Behaviour*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<GameObject*> builtQueue_;
    struct Timed {
        double at;
        GameObject* obj;
    };
    std::vector<Timed> timedDestroy_;
    std::vector<std::pair<int, std::function<void()>>> postStep_;
    std::vector<std::pair<int, std::function<void()>>> preUpdate_;
    int nextHookId_ = 1;
    int buildDepth_ = 0;
    double accumulator_ = 0;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Input> input_;
    Scene* previous_ = nullptr;
};

}  // namespace engine
