/*
 * Drives the engine core by hand: the tests build objects and behaviours in a local Scene, move
 * game time by calling Tick with a chosen length, and compare what happened with an exact
 * expectation. Recorder and Sequencer write lines through Trace into the list of the running
 * fixture, so one list shows the order of hooks across objects; Listener and StepCounter keep
 * counters instead. The clock, the trace pointer, the Current slot and the log switches are static
 * and outlive a test, so the fixture or the test itself has to put them back. Many checks clear
 * the list first, so that they see just the lines of the step under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Points at the running fixture's list and is null outside a test. Scenes are locals of the test
// bodies, so they are gone before TearDown clears this pointer.
std::vector<std::string>* g_trace = nullptr;

void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Each hook writes "id:Hook", so a hook that runs twice, late or not at all changes the list and
// fails the comparison.
class Recorder : public Behaviour {
  public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { Trace(id_ + ":Awake"); }
    void OnEnable() override { Trace(id_ + ":OnEnable"); }
    void Start() override { Trace(id_ + ":Start"); }
    void FixedUpdate() override { Trace(id_ + ":FixedUpdate"); }
    void Update() override { Trace(id_ + ":Update"); }
    void LateUpdate() override { Trace(id_ + ":LateUpdate"); }
    void OnDisable() override { Trace(id_ + ":OnDisable"); }
    void OnDestroy() override { Trace(id_ + ":OnDestroy"); }

  private:
    std::string id_;
};

class CoreTest : public ::testing::Test {
  protected:
    // The clock is static: without the reset, a check such as Time::time() being 1 after sixty
    // ticks would also count the time of earlier tests.
    void SetUp() override {
        Time::Reset();
        g_trace = &trace;
    }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

// A caller's broken contract stops a debug build at the call; a release build carries on with
// the documented fallback.
TEST_F(CoreTest, ContractBreachesAssertInDebugAndFallBackInRelease) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    scene.CreateObject("child", parent->transform());
    EXPECT_NE(parent->transform()->GetChild(0), nullptr);
    // In a debug build the statement runs in a child process that must die with this text; with
    // NDEBUG it runs in place, and the inner EXPECT_EQ checks the fallback. The parent has one
    // child, so 1 is the first index past the end and -1 lies below the range.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(parent->transform()->GetChild(1), nullptr), "no child");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(parent->transform()->GetChild(-1), nullptr), "no child");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(scene.Build(nullptr), nullptr), "needs a builder");
}

namespace widgets {
// Current<Keeper> is instantiated here while Keeper is still incomplete, so the template's class
// body must not need the size or members of its type. The named namespace gives the death message
// a qualified name to match.
struct Keeper {
    static inline Current<Keeper> instance;
};
}  // namespace widgets

// One object per kind: the first claim wins, a second is ignored, only the holder frees the
// slot. A caller that needs the object and finds none stops a debug build naming the kind; a
// release build gives it nullptr (and one log line), so the caller skips its work.
TEST_F(CoreTest, CurrentSlotKeepsTheFirstAndReportsAMissingNeededOne) {
    widgets::Keeper first, second;
    Current<widgets::Keeper>& slot = widgets::Keeper::instance;
    // The slot is static, so a claim left from an earlier run in the same process would make the
    // first Claim fail. The Reset at the end also drops the pointer to a local that is about to
    // go.
    slot.Reset();
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_DEBUG_DEATH(EXPECT_EQ(slot.Need(), nullptr), "no current .*widgets::Keeper");
    EXPECT_TRUE(slot.Claim(&first));
    EXPECT_FALSE(slot.Claim(&second));
    // The holder is refused too: the result tells whether this call took the slot, not whether the
    // object holds it.
    EXPECT_FALSE(slot.Claim(&first));
    EXPECT_EQ(slot.Need(), &first);
    slot.Release(&second);
    EXPECT_EQ(slot.get(), &first);
    slot.Release(&first);
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_TRUE(slot.Claim(&second));
    slot.Reset();
    EXPECT_FALSE(slot);
}

TEST_F(CoreTest, LifecycleRunsInDocumentedOrder) {
    Scene scene;
    GameObject* obj = scene.CreateObject("A");
    // On an active object Awake and OnEnable run inside AddComponent; Start waits for the first
    // Tick, where it comes before the physics step.
    obj->AddComponent<Recorder>("a");
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    trace.clear();

    // 0.02 s of game time: exactly one physics step, then the per-frame hooks.
    scene.Tick(0.02f);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    trace.clear();

    scene.Destroy(obj);
    EXPECT_TRUE(trace.empty()) << "destruction waits for the end of the frame";
    EXPECT_TRUE(obj->destroyed()) << "marked, still in memory until the frame ends";
    // Looked up by name afterwards, because this tick frees the object and obj must not be read
    // again.
    scene.Tick(0.001f);
    // An object on its way out gets no further updates; it goes at the frame's end.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(scene.Find("A"), nullptr);
}

TEST_F(CoreTest, TemplateBuildDelaysAwakeUntilTheTreeExists) {
    Scene scene;
    // While the builder runs, Awake is held back: "built-root" is traced after root got its
    // component, yet before root:Awake. Then all Awakes run, parent first, and after them all
    // OnEnables, so an Awake can already find the whole tree.
    scene.Build([](Scene& s) {
        GameObject* root = s.CreateObject("Root");
        root->AddComponent<Recorder>("root");
        Trace("built-root");
        GameObject* child = s.CreateObject("Child", root->transform());
        child->AddComponent<Recorder>("child");
        return root;
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"built-root", "root:Awake", "child:Awake",
                                               "root:OnEnable", "child:OnEnable"}));
}

TEST_F(CoreTest, DeactivationDisablesSubtreeAndReactivationEnables) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* child = scene.CreateObject("Child", root->transform());
    child->AddComponent<Recorder>("child");
    // Uses up the child's Start and first Update, so that the cleared list holds nothing but the
    // effects of the switching below.
    scene.Tick(0.001f);
    trace.clear();
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // Long enough for a physics step, so an object that was still running would add FixedUpdate,
    // Update and LateUpdate lines here.
    scene.Tick(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"child:OnDisable"}));
    trace.clear();
    root->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"child:OnEnable"}));
}

TEST_F(CoreTest, ActiveInHierarchyFollowsReparentingAndEveryLevelAbove) {
    Scene scene;
    GameObject* on = scene.CreateObject("On");
    GameObject* off = scene.CreateObject("Off");
    off->SetActive(false);
    GameObject* mid = scene.CreateObject("Mid", on->transform());
    GameObject* leaf = scene.CreateObject("Leaf", mid->transform());
    leaf->AddComponent<Recorder>("leaf");
    scene.Tick(0.001f);
    trace.clear();
    EXPECT_TRUE(leaf->activeInHierarchy());

    // Moved under an inactive object, the whole branch goes quiet; back, it wakes.
    mid->transform()->SetParent(off->transform(), true);
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(trace, (std::vector<std::string>{"leaf:OnDisable"}));
    // The leaf wakes through a grandparent it was not created under, so the state must be worked
    // out along the present chain of parents.
    off->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    trace.clear();

    // A switched-off middle keeps the leaf down whatever happens above it.
    mid->SetActive(false);
    off->SetActive(false);
    off->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    mid->transform()->SetParent(on->transform(), true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Five changes give two lines: the leaf's hooks fire when its effective state flips, which
    // happens when mid goes off and when it comes back on. Switching off and moving mid in between
    // leave the leaf down and add nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"leaf:OnDisable", "leaf:OnEnable"}));
}

// Declares its handlers in Awake, so they exist as soon as the component is added to an active
// object. Get returns null when the argument holds another type: for MessageArg(7), Get<int>
// yields 7 and Get<float> yields null, leaving wrongType false.
class Listener : public Behaviour {
  public:
    void Awake() override {
        OnMessage("Pause", [this](const MessageArg&) { ++pauses; });
        OnMessage("Value", [this](const MessageArg& a) {
            if (const int* v = a.Get<int>()) value = *v;
            wrongType = a.Get<float>() != nullptr;
        });
    }
    int pauses = 0;
    int value = 0;
    bool wrongType = false;
};

// Declares no handler. Placed on mid, it shows that a message passes through such an object and
// still reaches the leaf below.
class Deaf : public Behaviour {
  public:
    int calls = 0;
};

TEST_F(CoreTest, MessagesReachWholeSubtreeAndOnlyDeclaredHandlers) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* mid = scene.CreateObject("Mid", root->transform());
    GameObject* leaf = scene.CreateObject("Leaf", mid->transform());
    GameObject* off = scene.CreateObject("Off", root->transform());
    GameObject* outside = scene.CreateObject("Outside");
    auto* l1 = root->AddComponent<Listener>();
    auto* l2 = leaf->AddComponent<Listener>();
    auto* l3 = off->AddComponent<Listener>();
    auto* l4 = outside->AddComponent<Listener>();
    mid->AddComponent<Deaf>();
    // Switched off after the Listener was added, so its handlers are already declared and its
    // silence comes from being inactive.
    off->SetActive(false);

    scene.SendMessageToTree(root, "Pause");
    scene.SendMessageToTree(root, "Unknown");
    scene.SendMessageToTree(mid, "Value", MessageArg(7));

    EXPECT_EQ(l1->pauses, 1);
    EXPECT_EQ(l2->pauses, 1);
    EXPECT_EQ(l3->pauses, 0) << "inactive objects do not answer";
    EXPECT_EQ(l4->pauses, 0) << "objects outside the tree do not answer";
    EXPECT_EQ(l1->value, 0) << "the message went below mid only";
    EXPECT_EQ(l2->value, 7);
    EXPECT_FALSE(l2->wrongType);
}

// Coroutines that trace before each wait, so the list shows exactly when each one was resumed.
class Sequencer : public Behaviour {
  public:
    // Has no end of its own: it runs until it is stopped by name or its object is deactivated or
    // destroyed. The tag is taken by value because the coroutine outlives the call; a reference to
    // the caller's temporary would dangle after the first wait.
    Sequence Counting(std::string tag) {
        for (int i = 0;; ++i) {
            Trace(tag + std::to_string(i));
            co_await NextFrame();
        }
    }
    Sequence Waiting(float s) {
        Trace("wait-begin");
        co_await Seconds(s);
        Trace("wait-end");
    }
    Sequence EndOfFrameLoop() {
        for (int i = 0; i < 3; ++i) {
            Trace("eof" + std::to_string(i));
            co_await EndOfFrame();
        }
    }
    // Stops its own name while it is running, so its frame must stay alive until the co_await is
    // reached. After that it must never be resumed.
    Sequence StopsItself() {
        Trace("self-1");
        StopSequence("self");
        co_await NextFrame();
        Trace("self-never");
    }
};

TEST_F(CoreTest, SequenceRestartedByNameStopsTheOldOne) {
    Scene scene;
    auto* s = scene.CreateObject("S")->AddComponent<Sequencer>();
    // StartSequence runs the body up to its first wait, which gives a0 before any tick; the tick
    // gives a1. Starting "b" under the same name then ends "a", so no a2 follows.
    s->StartSequence("count", s->Counting("a"));
    scene.Tick(1.0f / 60);
    s->StartSequence("count", s->Counting("b"));
    scene.Tick(1.0f / 60);
    scene.Tick(1.0f / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "a1", "b0", "b1", "b2"}));
    s->StopSequence("count");
    trace.clear();
    scene.Tick(1.0f / 60);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(s->IsSequenceRunning("count"));
}

TEST_F(CoreTest, SequenceStopsWithItsObject) {
    Scene scene;
    GameObject* obj = scene.CreateObject("S");
    auto* s = obj->AddComponent<Sequencer>();
    s->StartSequence("count", s->Counting("x"));
    obj->SetActive(false);
    scene.Tick(1.0f / 60);
    obj->SetActive(true);
    scene.Tick(1.0f / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"x0"})) << "deactivation ends the sequence for good";

    s->StartSequence("count", s->Counting("y"));
    // y0 was traced at the start; the sequence is cut off as soon as destruction is asked for, so
    // even the tick that removes the object gives no y1.
    scene.Destroy(obj);
    scene.Tick(1.0f / 60);  // no more resumes once destruction is asked for
    scene.Tick(1.0f / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"x0", "y0"}));
}

TEST_F(CoreTest, AwaitsForGameSecondsAndEndOfFrame) {
    Scene scene;
    auto* s = scene.CreateObject("S")->AddComponent<Sequencer>();
    s->StartSequence("w", s->Waiting(0.5f));
    int frames = 0;
    // "wait-begin" is traced at the start, so the loop waits for the second line. 0.5 s at 60
    // ticks a second is 30 frames, give or take one for float rounding; the cap of 100 makes a
    // wait that never ends fail instead of hang.
    while (trace.size() < 2 && frames < 100) {
        scene.Tick(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(trace.back(), "wait-end");
    EXPECT_NEAR(frames, 30, 1);

    trace.clear();
    s->StartSequence("eof", s->EndOfFrameLoop());
    EXPECT_EQ(trace, (std::vector<std::string>{"eof0"}));
    // The resumed loop at once waits for the end of a frame again. That new wait must belong to
    // the next frame, or a single Tick would run the whole loop.
    scene.Tick(1.0f / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"eof0", "eof1"})) << "one resume per frame end";
    scene.Tick(1.0f / 60);
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(CoreTest, SequenceMayStopItselfSafely) {
    Scene scene;
    auto* s = scene.CreateObject("S")->AddComponent<Sequencer>();
    s->StartSequence("self", s->StopsItself());
    scene.Tick(1.0f / 60);
    scene.Tick(1.0f / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"self-1"}));
}

TEST_F(CoreTest, DelayedCallsUseGameTimeAndStopOnDeactivation) {
    Scene scene;
    GameObject* obj = scene.CreateObject("S");
    auto* s = obj->AddComponent<Sequencer>();
    int fired = 0;
    s->Invoke([&] { ++fired; }, 0.1f);
    // Five ticks are 0.083 s, short of the 0.1 s delay. The call is due around the sixth, and the
    // seventh leaves room for float rounding.
    for (int i = 0; i < 5; ++i) scene.Tick(1.0f / 60);
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 2; ++i) scene.Tick(1.0f / 60);
    EXPECT_EQ(fired, 1);
    s->Invoke([&] { ++fired; }, 0.05f);
    // Switched off and on with no tick between, so the pending call must be dropped at the moment
    // of deactivation. The ten ticks after it, 0.167 s, go well past the 0.05 s delay.
    obj->SetActive(false);
    obj->SetActive(true);
    for (int i = 0; i < 10; ++i) scene.Tick(1.0f / 60);
    EXPECT_EQ(fired, 1);
}

class StepCounter : public Behaviour {
  public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

TEST_F(CoreTest, FixedStepAccumulatorGivesFiftyStepsPerSecond) {
    Scene scene;
    auto* c = scene.CreateObject("C")->AddComponent<StepCounter>();
    // A tick of 0.0167 s is shorter than the 0.02 s step, so the rest must carry over: the first
    // tick gives no step, the second reaches 0.033 s, runs one and keeps 0.013 s. Over one second
    // that makes 1 / 0.02 = 50.
    for (int i = 0; i < 60; ++i) scene.Tick(1.0f / 60);
    EXPECT_EQ(c->steps, 50);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(CoreTest, TransformWorldAndLocal) {
    Scene scene;
    GameObject* parent = scene.CreateObject("P");
    GameObject* child = scene.CreateObject("C", parent->transform());
    parent->transform()->SetPosition(Vec3{10, 0, 0});
    parent->transform()->SetEulerAngles(Vec3{0, 0, 90});
    child->transform()->SetLocalPosition(Vec3{1, 0, 0});
    // The parent's quarter turn takes the local (1, 0, 0) to (0, 1, 0), and its position adds (10,
    // 0, 0), giving (10, 1, 0).
    const Vec3 w = child->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 1, 1e-5);
    EXPECT_NEAR(child->transform()->eulerAngles().z, 90, 1e-5);

    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->localPosition().y, 1, 1e-5) << "keeps its world placement";

    parent->transform()->SetLocalScale(Vec3{2, 3, 1});
    // Keeping the world placement means undoing the parent's scale in the child's local values.
    // Both are turned by 90 degrees, so their axes line up and the local x scale becomes 0.5: 2 *
    // 0.5 = 1.
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(child->transform()->position().y, 1, 1e-4);
    EXPECT_NEAR(child->transform()->lossyScale().x, 1, 1e-5);
    EXPECT_EQ(scene.Find("P/C"), child);
}

// The placement version sees every change that can move the object or turn it, its own scale
// aside; the version sees that too.
TEST_F(CoreTest, PlacementVersionIgnoresOnlyTheObjectsOwnScale) {
    Scene scene;
    GameObject* parent = scene.CreateObject("P");
    Transform* t = scene.CreateObject("C", parent->transform())->transform();
    // One row per kind of change, with whether placementVersion must react to it. The rows run in
    // order on the same two objects, so "new parent" has to stay last: once detached, the child
    // would no longer feel the parent's changes.
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool moves;
    };
    const Change changes[] = {
        {"own scale",
         [&] {
             t->SetLocalScale(Vec3{0.5f, 0.5f, 0.5f});
         },
         false},
        {"own position",
         [&] {
             t->SetLocalPosition(Vec3{1, 2, 3});
         },
         true},
        {"own world position",
         [&] {
             t->SetPosition(Vec3{4, 5, 6});
         },
         true},
        {"own rotation",
         [&] {
             t->SetLocalEulerAngles(Vec3{0, 0, 30});
         },
         true},
        {"own world rotation",
         [&] {
             t->SetEulerAngles(Vec3{0, 0, 60});
         },
         true},
        {"parent's scale",
         [&] {
             parent->transform()->SetLocalScale(Vec3{2, 2, 2});
         },
         true},
        {"parent's position",
         [&] {
             parent->transform()->SetPosition(Vec3{1, 0, 0});
         },
         true},
        {"new parent", [&] { t->SetParent(nullptr, true); }, true},
    };
    for (const Change& c : changes) {
        const unsigned version = t->version(), placement = t->placementVersion();
        c.apply();
        EXPECT_NE(t->version(), version) << c.name;
        // Compared for being different, not for a certain step, so a change may raise a counter by
        // more than one. The new parent counts although the world placement is kept, because the
        // chain above is another one.
        EXPECT_EQ(t->placementVersion() != placement, c.moves) << c.name;
    }
}

// The world matrix (and its inverse) is kept between changes: each change of the object, of
// any ancestor or of the chain itself must show at once in what is read next.
TEST_F(CoreTest, KeptWorldMatrixFollowsEveryChangeAbove) {
    Scene scene;
    GameObject* top = scene.CreateObject("Top");
    GameObject* mid = scene.CreateObject("Mid", top->transform());
    GameObject* leaf = scene.CreateObject("Leaf", mid->transform());
    GameObject* other = scene.CreateObject("Other");
    other->transform()->SetPosition(Vec3{0, 100, 0});
    leaf->transform()->SetLocalPosition(Vec3{1, 0, 0});
    Transform* t = leaf->transform();
    // Maps the leaf's origin to the world and back, checking both matrices. Reading them after
    // each change also fills what is kept, so the next change has an outdated matrix to replace.
    auto expectAt = [&](Vec3 expected, const char* after) {
        const Vec3 w = t->localToWorld().TransformPoint(Vec3{});
        EXPECT_NEAR(w.x, expected.x, 1e-4) << after;
        EXPECT_NEAR(w.y, expected.y, 1e-4) << after;
        const Vec3 back = t->worldToLocal().TransformPoint(w);
        EXPECT_NEAR(back.x, 0, 1e-4) << after;
        EXPECT_NEAR(back.y, 0, 1e-4) << after;
    };
    expectAt({1, 0, 0}, "start");
    top->transform()->SetPosition(Vec3{10, 0, 0});
    expectAt({11, 0, 0}, "the top moved");
    // The leaf's (1, 0, 0) is turned to (0, 1, 0) below a top at x = 10. Doubling the top's scale
    // then makes it (10, 2, 0), and moving the leaf to local x = 2 makes it (10, 4, 0).
    mid->transform()->SetLocalEulerAngles(Vec3{0, 0, 90});
    expectAt({10, 1, 0}, "the middle turned");
    top->transform()->SetLocalScale(Vec3{2, 2, 1});
    expectAt({10, 2, 0}, "the top grew");
    t->SetLocalPosition(Vec3{2, 0, 0});
    expectAt({10, 4, 0}, "the leaf moved");
    // With false the local values stay and the world placement changes: the turned (0, 2, 0) is no
    // longer scaled and now starts from (0, 100, 0).
    mid->transform()->SetParent(other->transform(), false);
    expectAt({0, 102, 0}, "the middle went under another parent");
    t->SetPosition(Vec3{5, 5, 0});  // through the new chain's inverse
    expectAt({5, 5, 0}, "the leaf was placed in the world");
}

TEST_F(CoreTest, LogLevelsCanBeSwitchedOff) {
    LogCapture cap;
    Log::Info("one");
    // The first switch governs Info and the second Error, so "two" is dropped while "three" still
    // arrives.
    Log::SetEnabled(false, true);
    Log::Info("two");
    Log::Error("three");
    // The switches are static; left off, Info lines would be missing in the tests that run
    // afterwards.
    Log::SetEnabled(true, true);
    EXPECT_TRUE(cap.Contains("one"));
    EXPECT_FALSE(cap.Contains("two"));
    EXPECT_TRUE(cap.Contains("three"));
}

}  // namespace
