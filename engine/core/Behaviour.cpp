/*
 * Runs a component's sequences and delayed calls and cancels them when it is disabled or
 * destroyed. A sequence runs until it suspends, leaving a WaitState in its promise;
 * ResumeDueSequences checks that state in each phase and resumes the sequence once the wait is
 * over. Stopping only marks an entry as cancelled, and Sweep erases it when no sequence of this
 * behaviour is executing. That lets a sequence stop or restart itself, or disable its own object,
 * without destroying the frame it is running in.
 */
#include "engine/core/Behaviour.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Each phase that resumes sequences gets a new serial; a wait only ends in a phase that began
// after the wait did, so a sequence never runs twice in one phase.
long g_phaseSerial = 0;
}  // namespace

long CurrentPhaseSerial() {
    return g_phaseSerial;
}
// Must advance between end-of-frame phases: with an unchanged serial, no EndOfFrame wait would
// come due.
long NextPhaseSerial() {
    return ++g_phaseSerial;
}

// The deadline is fixed when this is called: Seconds(0.5f) at time 12 ends at 12.5.
WaitAwaiter Seconds(float s) {
    return WaitAwaiter{
        WaitState{WaitKind::GameTime, Time::time() + static_cast<double>(s), g_phaseSerial}};
}
WaitAwaiter RealSeconds(float s) {
    return WaitAwaiter{WaitState{WaitKind::RealTime, Time::unscaledTime() + static_cast<double>(s),
                                 g_phaseSerial}};
}
// Unlike the other waits, this one stores the frame count, not the phase serial, in the state's
// last field.
WaitAwaiter NextFrame() {
    return WaitAwaiter{WaitState{WaitKind::NextFrame, 0, Time::frameCount()}};
}
WaitAwaiter EndOfFrame() {
    return WaitAwaiter{WaitState{WaitKind::EndOfFrame, 0, g_phaseSerial}};
}

Behaviour::~Behaviour() {
    // Destroys the coroutine frames, and the locals in them, while the other members still exist.
    sequences_.clear();
    if (gameObject_ && gameObject_->scene()) gameObject_->scene()->UnregisterBehaviour(this);
}

void Behaviour::InternalAwake() {
    Awake();
}

void Behaviour::InternalEnable() {
    // Asked for at each activation until started_ is set, and before OnEnable runs.
    if (!started_ && gameObject_) gameObject_->scene()->QueueStart(this);
    OnEnable();
}

void Behaviour::InternalDisable() {
    StopAllSequences();
    CancelInvokes();
    OnDisable();
}

void Behaviour::InternalDestroy() {
    StopAllSequences();
    CancelInvokes();
    OnDestroy();
}

void Behaviour::ReceiveMessage(const std::string& name, const MessageArg& arg) {
    auto it = handlers_.find(name);
    if (it != handlers_.end()) it->second(arg);
}

void Behaviour::StartSequence(const std::string& name, Sequence seq) {
    assert(!name.empty() && "StartSequence: a sequence is stopped and restarted by its name");
    // Comes before the checks below, so a start refused on an inactive object still ends the old
    // sequence of that name.
    StopSequence(name);
    if (!seq.Valid() || !gameObject_ || !gameObject_->activeInHierarchy()) return;
    sequences_.push_back(std::make_unique<Running>(Running{name, std::move(seq), false}));
    Running* r = sequences_.back().get();
    // The body runs up to its first wait inside this call. The pointer stays good if the body
    // starts more sequences, since the vector may move its unique_ptrs but not the Running
    // objects.
    Resume(*r);
    Sweep();
}

void Behaviour::StopSequence(const std::string& name) {
    for (auto& r : sequences_)
        if (r->name == name) r->cancelled = true;
    Sweep();
}

void Behaviour::StopAllSequences() {
    for (auto& r : sequences_) r->cancelled = true;
    Sweep();
}

bool Behaviour::IsSequenceRunning(const std::string& name) const {
    // Cancelled or finished entries can linger here while a sequence is executing, so presence in
    // the list is not enough.
    for (auto& r : sequences_)
        if (r->name == name && !r->cancelled && !r->seq.Done()) return true;
    return false;
}

void Behaviour::Invoke(std::function<void()> fn, float seconds) {
    assert(fn && std::isfinite(seconds) && "Invoke: a call and a finite delay");
    invokes_.push_back(Pending{Time::time() + static_cast<double>(seconds), std::move(fn)});
}

void Behaviour::CancelInvokes() {
    invokes_.clear();
}

void Behaviour::Resume(Running& r) {
    ++resuming_;
    // Clears the finished wait before the body runs, so an old deadline cannot make it due again;
    // kind None is never due.
    r.seq.handle().promise().wait = WaitState{};
    r.seq.handle().resume();
    --resuming_;
}

void Behaviour::Sweep() {
    // A frame must not be destroyed while it runs; the sweep after its resume collects it.
    if (resuming_ > 0) return;
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const std::unique_ptr<Running>& r) {
                                        return r->cancelled || r->seq.Done();
                                    }),
                     sequences_.end());
}

void Behaviour::ResumeDueSequences(WaitKind phase) {
    const long serial = g_phaseSerial;
    // Sequences started during this pass land beyond count; StartSequence has already run them to
    // their first wait.
    const size_t count = sequences_.size();
    for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
        Running* r = sequences_[i].get();
        if (r->cancelled || r->seq.Done()) continue;
        const WaitState& w = r->seq.handle().promise().wait;
        bool due = false;
        switch (w.kind) {
            case WaitKind::None:
                break;
            case WaitKind::GameTime:
                // The small tolerance keeps rounding in the summed time from delaying a wait by a
                // whole frame.
                due = phase == WaitKind::NextFrame && Time::time() + 1e-6 >= w.until;
                break;
            case WaitKind::RealTime:
                due = phase == WaitKind::NextFrame && Time::unscaledTime() + 1e-6 >= w.until;
                break;
            case WaitKind::NextFrame:
                due = phase == WaitKind::NextFrame && Time::frameCount() > w.frame;
                break;
            case WaitKind::EndOfFrame:
                // A wait made while the serial is 7 is not due in phase 7, only from 8 on.
                due = phase == WaitKind::EndOfFrame && w.frame < serial;
                break;
        }
        if (due) Resume(*r);
        // The sequence just resumed may have deactivated the object; the remaining ones must then
        // not run.
        if (!gameObject_ || !gameObject_->activeInHierarchy()) break;
    }
    Sweep();
}

void Behaviour::RunDueInvokes() {
    const double now = Time::time() + 1e-6;
    std::vector<std::function<void()>> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->at <= now) {
            // Due calls leave the list before any of them runs, because a call may use Invoke or
            // CancelInvokes and change invokes_. They run in the order they were added, not by due
            // time, and a call they add waits for a later pass even with a delay of 0.
            due.push_back(std::move(it->fn));
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn();
}

}  // namespace engine
