// One physics step of a level-sized field: 220 static sand pieces of 4 to 12 corners (every
// other one concave) and 5 balls falling through the gaps, through engine/physics and in raw
// Box2D with the very same fixtures. The ratio of the two is the wrapper's cost.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr int kColumns = 11, kRows = 20;  // 220 pieces over the 40 x 80 field
constexpr int kBalls = 5;
constexpr int kResetSteps = 200;  // balls go back to the top every 4 s of play
constexpr float kStep = 0.02f;

// Corner counts run through 4 to 12 as i grows. Odd pieces with at least 6 corners become concave
// by pulling their odd corners in to radius 0.8. Piece 1 has 9 corners and is concave; piece 9 is
// odd but has only 4, so it stays convex.
std::vector<Vec2> PieceOutline(int i) {
    const int col = i % kColumns, row = i / kColumns;
    // Cells are 40 / 11 = 3.64 wide and 4 high. With an outer radius of 1.3, neighbours stay at
    // least about 1.04 apart, enough for a ball 0.8 across. Larger pieces or balls could close
    // these gaps.
    const Vec2 c{(col + 0.5f) * 40.0f / kColumns, (row + 0.5f) * 4.0f};
    const int n = 4 + (i * 5) % 9;
    const bool concave = i % 2 == 1 && n >= 6;
    std::vector<Vec2> out;
    for (int k = 0; k < n; ++k) {
        const float a = 2 * kPi * k / n + 0.3f * i;
        const float r = concave && k % 2 ? 0.8f : 1.3f;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

// The starts are x 4.3, 12.3, 20.3, 28.3 and 36.3, with y from 81 to 83, above the top row's edge
// at 80.
Vec2 BallStart(int k) {
    return {4.3f + 8.0f * k, 81.0f + 0.5f * k};
}
// Sideways speeds are -1, -0.5, 0, 0.5 and 1, so the middle ball starts at rest.
Vec2 BallVelocity(int k) {
    return {0.5f * (k - 2), 0};
}

// Hears every callback, as the game's balls do.
class Listener : public Behaviour {
  public:
    void OnCollisionEnter2D(const Collision2D& c) override { benchmark::DoNotOptimize(&c); }
    void OnCollisionStay2D(const Collision2D& c) override { benchmark::DoNotOptimize(&c); }
    void OnCollisionExit2D(const Collision2D& c) override { benchmark::DoNotOptimize(&c); }
};

// Only the balls get a Rigidbody2D. They are returned in creation order, so balls[k] belongs to
// BallStart(k), which ResetBalls relies on. The pointers refer to components of the scene, so the
// scene must outlive their use.
std::vector<Rigidbody2D*> BuildField(Scene& scene, bool listening) {
    GameObject* soil = scene.CreateObject("Soil");
    for (int i = 0; i < kColumns * kRows; ++i) {
        GameObject* piece = scene.CreateObject("Poly", soil->transform());
        piece->SetLayer(8);
        piece->AddComponent<PolygonCollider2D>()->SetPath(0, PieceOutline(i));
    }
    std::vector<Rigidbody2D*> balls;
    for (int k = 0; k < kBalls; ++k) {
        GameObject* ball = scene.CreateObject("Ball");
        ball->transform()->SetPosition(ToVec3(BallStart(k), 2));
        auto* rb = ball->AddComponent<Rigidbody2D>();
        rb->SetVelocity(BallVelocity(k));
        ball->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
        if (listening) ball->AddComponent<Listener>();
        balls.push_back(rb);
    }
    scene.StepFixed();  // behaviours start; not timed
    return balls;
}

void ResetBalls(const std::vector<Rigidbody2D*>& balls) {
    for (int k = 0; k < kBalls; ++k) {
        balls[k]->transform()->SetPosition(ToVec3(BallStart(k), 2));
        balls[k]->SetVelocity(BallVelocity(k));
        balls[k]->SetAngularVelocity(0);
    }
}

// Steps the physics world directly instead of ticking the scene, so the timed region is the step
// plus event delivery. Both engine benchmarks share it and differ only in whether the balls carry
// a Listener.
void RunEngine(benchmark::State& state, bool listening) {
    Time::Reset();
    Scene scene;
    const std::vector<Rigidbody2D*> balls = BuildField(scene, listening);
    PhysicsWorld& world = scene.physics();
    long contacts = 0, steps = 0;
    for (auto _ : state) {
        // The counter is raised before the test, so the first reset comes at step 200; BuildField
        // has already placed the balls for the first fall.
        if (++steps % kResetSteps == 0) {
            state.PauseTiming();
            ResetBalls(balls);
            state.ResumeTiming();
        }
        world.Step(kStep);
        world.DeliverEvents();
        // Box2D also counts contacts whose bounding boxes overlap without the shapes touching, so
        // the reported average is higher than the number of real touches.
        contacts += world.raw()->GetContactCount();
    }
    state.counters["bodies"] = world.bodyCount();
    state.counters["fixtures"] = world.fixtureCount();
    state.counters["contacts"] = steps ? double(contacts) / double(steps) : 0;
}

void BM_PhysicsStepEngine(benchmark::State& state) {
    RunEngine(state, false);
}
void BM_PhysicsStepEngineListening(benchmark::State& state) {
    RunEngine(state, true);
}

// The same world in plain Box2D: every body and fixture copied from the engine's world.
void BM_PhysicsStepBox2D(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    BuildField(scene, false);
    b2World raw(b2Vec2(0, -9.81f));
    std::vector<b2Body*> balls;
    // The copy is taken after BuildField's fixed step, so it starts from the state that step left.
    for (b2Body* src = scene.physics().raw()->GetBodyList(); src; src = src->GetNext()) {
        b2BodyDef def;
        def.type = src->GetType();
        def.position = src->GetPosition();
        def.angle = src->GetAngle();
        def.linearVelocity = src->GetLinearVelocity();
        def.angularDamping = src->GetAngularDamping();
        b2Body* body = raw.CreateBody(&def);
        for (b2Fixture* f = src->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            // CreateFixture clones the shape, so lending it the engine's own shape leaves the
            // scene's world untouched.
            fd.shape = f->GetShape();
            fd.density = def.type == b2_dynamicBody ? 1.0f : 0.0f;
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            body->CreateFixture(&fd);
        }
        // Box2D lists the newest body first. Inserting at the front turns that back into creation
        // order, which the reset below needs to pair balls[k] with BallStart(k).
        if (def.type == b2_dynamicBody) balls.insert(balls.begin(), body);
    }
    long contacts = 0, steps = 0;
    for (auto _ : state) {
        if (++steps % kResetSteps == 0) {
            state.PauseTiming();
            for (int k = 0; k < kBalls && k < int(balls.size()); ++k) {
                balls[k]->SetTransform(b2Vec2(BallStart(k).x, BallStart(k).y), 0);
                balls[k]->SetLinearVelocity(b2Vec2(BallVelocity(k).x, BallVelocity(k).y));
                balls[k]->SetAngularVelocity(0);
                // Sleeping bodies are not simulated, and setting a zero velocity does not wake
                // one. Ball 2 restarts with zero velocity, so without this call it could hang
                // asleep at the top.
                balls[k]->SetAwake(true);
            }
            state.ResumeTiming();
        }
        // The 8 and 3 are Box2D's velocity and position iterations; they affect the cost of a
        // step, so the ratio to the engine's time depends on them.
        raw.Step(kStep, 8, 3);
        contacts += raw.GetContactCount();
    }
    state.counters["bodies"] = raw.GetBodyCount();
    state.counters["contacts"] = steps ? double(contacts) / double(steps) : 0;
}

}  // namespace

BENCHMARK(BM_PhysicsStepEngine)->MinTime(2.0);
BENCHMARK(BM_PhysicsStepBox2D)->MinTime(2.0);
BENCHMARK(BM_PhysicsStepEngineListening)->MinTime(2.0);
