#pragma once
// Behaviour: a component with lifecycle hooks, named message handlers, timed sequences and
// delayed calls. The Scene calls the hooks in the order documented in Scene.h.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MessageArg.h"
#include "engine/core/Sequence.h"

namespace engine {

struct Collision2D;
class Collider2D;

class Behaviour : public Component {
  public:
    Behaviour() { asBehaviour_ = this; }
    ~Behaviour() override;

    // Hooks, all optional.
    virtual void Awake() {}     // once, when the object is created (after its template is built)
    virtual void OnEnable() {}  // on creation when active, and at every re-activation
    virtual void Start() {}     // once, before its first FixedUpdate or Update
    // The three per-frame hooks left as they are here note so the first time they run, and the
    // scene stops visiting the behaviour in that phase (overrides never call them).
    // Update: every frame. LateUpdate: every frame, after all Updates and sequences.
    // FixedUpdate: every physics step, before the world moves.
    virtual void Update() { skippedLists_ |= 1u << kUpdateList; }
    virtual void LateUpdate() { skippedLists_ |= 1u << kLateUpdateList; }
    virtual void FixedUpdate() { skippedLists_ |= 1u << kFixedUpdateList; }
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Messages: only names declared here are answered.
    using Handler = std::function<void(const MessageArg&)>;
    void OnMessage(const std::string& name, Handler h) { handlers_[name] = std::move(h); }
    bool HandlesMessage(const std::string& name) const { return handlers_.count(name) > 0; }
    void ReceiveMessage(const std::string& name, const MessageArg& arg);

    // Sequences by name. Starting a running name stops the old one first.
    void StartSequence(const std::string& name, Sequence seq);
    void StopSequence(const std::string& name);
    void StopAllSequences();
    bool IsSequenceRunning(const std::string& name) const;

    // Calls fn after `seconds` of game time; cancelled on deactivation or destruction.
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvokes();
    int pendingInvokes() const { return static_cast<int>(invokes_.size()); }

    bool started() const { return started_; }

  protected:
    void InternalAwake() override;
    void InternalEnable() override;
    void InternalDisable() override;
    void InternalDestroy() override;

  private:
    friend class Scene;
    struct Running {
        std::string name;
        Sequence seq;
        bool cancelled = false;
    };
    struct Pending {
        double at;
        std::function<void()> fn;
    };
    // Resumes every sequence whose wait is over for `phase`. Most behaviours have neither
    // sequences nor delayed calls, and every phase of every frame asks each of them.
    void ResumeSequences(WaitKind phase) {
        if (!sequences_.empty()) ResumeDueSequences(phase);
    }
    void RunInvokes() {
        if (!invokes_.empty()) RunDueInvokes();
    }
    void ResumeDueSequences(WaitKind phase);
    void RunDueInvokes();
    void Resume(Running& r);
    void Sweep();

    std::map<std::string, Handler> handlers_;
    std::vector<std::unique_ptr<Running>> sequences_;
    std::vector<Pending> invokes_;
    bool started_ = false;
    bool startQueued_ = false;
    // Phases of the scene's lists: every behaviour (sequences and delayed calls), and those
    // whose FixedUpdate, Update and LateUpdate do something.
    enum PhaseList { kEveryBehaviour, kFixedUpdateList, kUpdateList, kLateUpdateList, kListCount };
    unsigned skippedLists_ = 0;  // bits by PhaseList: the lists this behaviour has left
    // Position in each of the scene's phase lists.
    size_t sceneSlot_[kListCount] = {static_cast<size_t>(-1), static_cast<size_t>(-1),
                                     static_cast<size_t>(-1), static_cast<size_t>(-1)};
    size_t startSlot_ = static_cast<size_t>(-1);  // position in the scene's start queue
    int resuming_ = 0;
};

}  // namespace engine
