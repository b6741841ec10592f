/*
 * Builds small scenes of bodies, colliders and hinges, advances them in fixed steps, and checks
 * where things end up, which callbacks ran and what the overlap and cast queries return. Most
 * tests share a fixture that owns a fresh scene, and many run one body of code over a table of
 * named cases. A recording behaviour attached to objects stores the callbacks it hears and can act
 * from inside one, which is how changes made in the middle of delivery are tested. Some checks go
 * below the engine to the raw Box2D world, since bad shapes would show up there first. The
 * decomposition and determinism tests stand apart from the fixture: one calls the geometry
 * functions directly, the other builds its own scene twice.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Records every callback it hears; `react` runs inside the callback.
class ContactLog : public Behaviour {
  public:
    // Velocity and contact points are copies and can be read long after the callback. `other` is a
    // borrowed pointer that does not keep its collider alive, so once that collider may have been
    // destroyed it must not be dereferenced.
    struct Entry {
        std::string kind;
        Collider2D* other;
        Vec2 relativeVelocity;
        std::vector<ContactPoint2D> contacts;
    };
    std::vector<Entry> entries;
    // Called after the entry has been stored, so a reaction that counts entries already sees the
    // current one. Left empty, the log just records.
    std::function<void(const std::string& kind, Collider2D* other)> react;

    int Count(const std::string& kind) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind;
        return n;
    }
    // The result points into `entries`, so the next recorded callback may move the storage and
    // leave it dangling. Finish reading it before stepping the scene again.
    const Entry* First(const std::string& kind) const {
        for (const Entry& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }
    void OnCollisionEnter2D(const Collision2D& c) override { Add("enter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { Add("stay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c); }
    void OnTriggerEnter2D(Collider2D* other) override {
        // A trigger callback brings only the other collider, so velocity and contacts are stored
        // as zero and empty.
        entries.push_back({"trigger", other, {}, {}});
        if (react) react("trigger", other);
    }

  private:
    void Add(const std::string& kind, const Collision2D& c) {
        // `otherCollider` is this object's side of the contact and `collider` the opposite one.
        // This side may sit on a child while the behaviour sits on the object holding the
        // Rigidbody2D, so either match is accepted. The null test on `rb` covers static colliders,
        // such as a ground polygon with no body component above it.
        const Rigidbody2D* rb = c.otherCollider->attachedRigidbody();
        EXPECT_TRUE(c.otherCollider->gameObject() == gameObject() ||
                    (rb && rb->gameObject() == gameObject()))
            << kind;
        EXPECT_EQ(c.gameObject, c.collider->gameObject()) << kind;
        entries.push_back({kind, c.collider, c.relativeVelocity, c.contacts});
        if (react) react(kind, c.collider);
    }
};

// Same corners with the opposite winding. The outlines below run counterclockwise, so their
// reversed copies run clockwise and check that the engine accepts both directions.
std::vector<Vec2> Reversed(std::vector<Vec2> v) {
    return {v.rbegin(), v.rend()};
}

// A cup: floor from y = 0 to 1 between x = -4 and 4, walls 1 thick up to y = 4.
const std::vector<Vec2> kU = {{-4, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {-3, 1}, {-3, 4}, {-4, 4}};
// An L: a foot from x = -4 to 4 (y 0..1) and a post at the left up to y = 6.
const std::vector<Vec2> kL = {{-4, 0}, {4, 0}, {4, 1}, {-3, 1}, {-3, 6}, {-4, 6}};

class PhysicsTest : public ::testing::Test {
  protected:
    // Time is global state that outlives a test's scene, whereas googletest creates a new fixture,
    // and so a new scene and physics world, for each test. Without the reset a test would start
    // from the time its predecessor left behind.
    void SetUp() override { Time::Reset(); }

    PhysicsWorld& world() { return scene.physics(); }

    // No Rigidbody2D is added, so the piece is static ground on a body of its own. The default
    // layer 8 matters to the query tests: their mask 256 is 1 << 8 and selects exactly that layer.
    GameObject* Polygon(const std::vector<Vec2>& outline, int layer = 8, Vec2 pos = {}) {
        GameObject* o = scene.CreateObject("Poly");
        o->SetLayer(layer);
        o->transform()->SetPosition(ToVec3(pos));
        o->AddComponent<PolygonCollider2D>()->SetPath(0, outline);
        return o;
    }
    GameObject* Ball(Vec2 pos, float radius = 0.5f, int layer = 0) {
        GameObject* o = scene.CreateObject("Ball");
        o->SetLayer(layer);
        // The depth of 2 plays no part in the 2D simulation. It is there so a test can see that
        // writing positions back after a step leaves z alone.
        o->transform()->SetPosition(Vec3{pos.x, pos.y, 2});
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return o;
    }
    GameObject* Box(Vec2 pos, Vec2 size) {
        GameObject* o = scene.CreateObject("Box");
        o->transform()->SetPosition(ToVec3(pos));
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o;
    }
    // The numbers in the tests rest on a step of 0.02 s: 50 steps are one simulated second and 10
    // steps are 0.2 s.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.StepFixed();
    }
    static Vec2 Pos(GameObject* o) { return ToVec2(o->transform()->position()); }

    Scene scene;
};

// Table cases print as their names.
template <typename Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(c.name, os) {
    // The trailing `decltype` removes this template for types without a streamable `name`, so it
    // does not compete for them. The cases live in the same namespace, which is how googletest
    // finds the operator when it prints a parameter.
    return os << c.name;
}

// ---- bodies resting on concave outlines ----

struct RestCase {
    const char* name;
    std::vector<Vec2> outline;
    // Centre of the box, which is 1 wide, both while falling and at rest. For the cup's rim, 3.5
    // puts the box over x from 3 to 4, exactly the width of the wall, so any sideways push would
    // show.
    float dropX;
    float floorY;  // top of the part of the outline the box must land on
};

class PhysicsRestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(PhysicsRestTest, BoxFallsAndRestsOnConcavePolygon) {
    const RestCase& c = GetParam();
    GameObject* ground = Polygon(c.outline);
    auto* poly = ground->GetComponent<PolygonCollider2D>();
    // One convex hull over the outline would fill the hollow, and the box would come to rest too
    // high. Each convex part must also have become one fixture, all of them on the collider's own
    // body because no Rigidbody2D is attached.
    EXPECT_GE(poly->convexPartCount(), 2) << "a concave outline needs several convex parts";
    EXPECT_EQ(poly->fixtureCount(), poly->convexPartCount());
    ASSERT_NE(poly->ownBody(), nullptr);
    for (b2Fixture* f : poly->fixtures()) EXPECT_EQ(f->GetBody(), poly->ownBody());

    GameObject* box = Box({c.dropX, 8}, {1, 1});
    // From y = 8 the longest drop, to the cup's floor, is 6.5 units and takes about 1.15 s. The 4
    // s simulated here leave the rest for settling.
    Steps(200);
    const Vec2 p = Pos(box);
    // The position is the box's centre, half a unit above the surface: 1 + 0.5 = 1.5 on the cup's
    // floor, 6.5 on top of the post.
    EXPECT_NEAR(p.y, c.floorY + 0.5f, 0.05f);
    EXPECT_NEAR(p.x, c.dropX, 0.05f);
    EXPECT_LT(box->GetComponent<Rigidbody2D>()->velocity().Length(), 0.05f);
    // `remainder` gives the distance to the nearest multiple of 90 degrees, so a box lying on any
    // of its faces passes. An angle of 359.8 becomes -0.2 instead of failing as a large number.
    EXPECT_NEAR(std::remainder(box->transform()->eulerAngles().z, 90.0f), 0.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsRestTest,
                         ::testing::Values(RestCase{"CupFloor", kU, 0, 1},
                                           RestCase{"CupClockwise", Reversed(kU), 1, 1},
                                           RestCase{"CupRim", kU, 3.5f, 4},
                                           RestCase{"LFoot", kL, 1, 1},
                                           RestCase{"LPostTop", Reversed(kL), -3.5f, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DynamicBodyPushedIntoPolygonIsPushedOut) {
    Polygon(kU);
    // Placed overlapping the cup's floor by 0.3: the solid part pushes it up, not through.
    GameObject* box = Box({0, 1.2f}, {1, 1});
    // The box's lower edge starts at 1.2 - 0.5 = 0.7 with the floor's top at 1. Resting on top
    // means a centre at 1.5; pushed out the wrong way, it would drop below the cup instead.
    Steps(100);
    EXPECT_NEAR(Pos(box).y, 1.5f, 0.05f);
}

// ---- queries ----

using Query = std::function<std::vector<Collider2D*>(PhysicsWorld&)>;

// The cases are built before any world exists, so a query keeps its arguments and receives the
// world when the test runs. The capture must be by value, since the parameters are gone as soon as
// this function returns.
Query Circle(Vec2 c, float r, LayerMask mask = 256) {
    return [=](PhysicsWorld& w) { return w.OverlapCircleAll(c, r, mask); };
}
// `size` is the full width and height, `angle` is in degrees. A 5.8 by 2.8 box at (0, 2.5) spans x
// from -2.9 to 2.9 and y from 1.1 to 3.9, so it clears the notch. Turned by 30 degrees its lower
// right corner moves to x = 2.9 cos 30 + 1.4 sin 30 = 3.21, inside the wall that starts at 3.
Query BoxAt(Vec2 c, Vec2 size, float angle) {
    return [=](PhysicsWorld& w) { return w.OverlapBoxAll(c, size, angle, 256); };
}
// The radius counts toward the reach. From x = -8 with radius 0.2, a distance of 3.5 brings the
// leading edge to -4.3, short of the wall at -4, while a distance of 6 carries it through. With a
// zero direction and zero distance the cast comes down to an overlap test at the start.
Query Cast(Vec2 from, float r, Vec2 dir, float distance) {
    return [=](PhysicsWorld& w) { return w.CircleCastAll(from, r, dir, distance, 256); };
}
// Two opposite corners in either order: the floor case passes its right-hand corner first and must
// still find the cup.
Query Area(Vec2 a, Vec2 b) {
    return [=](PhysicsWorld& w) { return w.OverlapAreaAll(a, b, 256); };
}

struct QueryCase {
    const char* name;
    Query query;
    bool finds;
};

class PhysicsQueryTest : public PhysicsTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(PhysicsQueryTest, PolygonsAreSolidAndMasked) {
    GameObject* cup = Polygon(kU, 8);
    Polygon({{20, 0}, {21, 0}, {21, 1}}, 9);  // another layer, never in mask 256
    // No step runs between building the pieces and asking, so the colliders have to be in the
    // world as soon as their outline is set.
    const auto found = GetParam().query(world());
    const bool hit = std::find(found.begin(), found.end(),
                               cup->GetComponent<PolygonCollider2D>()) != found.end();
    EXPECT_EQ(hit, GetParam().finds);
    // The cup consists of several fixtures and a query shape can touch more than one of them, so
    // results have to be merged per collider. The triangle on layer 9 must stay out whatever the
    // query.
    EXPECT_LE(found.size(), 1u) << "each collider once, other layers never";
}

// The cup's notch is the open square x in (-3, 3), y > 1.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsQueryTest,
    ::testing::Values(QueryCase{"CircleInsideFloor", Circle({0, 0.5f}, 0.2f), true},
                      QueryCase{"CircleInsideWall", Circle({-3.5f, 3}, 0.3f), true},
                      QueryCase{"CircleInNotch", Circle({0, 2.5f}, 1.0f), false},
                      QueryCase{"CircleReachesFloor", Circle({0, 2.5f}, 1.6f), true},
                      QueryCase{"CircleWrongMask", Circle({0, 0.5f}, 0.2f, 512), false},
                      QueryCase{"NaNCircle", Circle({kNaN, 0}, 1), false},
                      QueryCase{"BoxInNotch", BoxAt({0, 2.5f}, {5.8f, 2.8f}, 0), false},
                      QueryCase{"RotatedBoxReachesWall", BoxAt({0, 2.5f}, {5.8f, 2.8f}, 30), true},
                      QueryCase{"CastThroughWall", Cast({-8, 3}, 0.2f, {1, 0}, 6), true},
                      QueryCase{"CastStopsShort", Cast({-8, 3}, 0.2f, {1, 0}, 3.5f), false},
                      QueryCase{"CastStartsInside", Cast({0, 0.5f}, 0.1f, {0, 0}, 0), true},
                      QueryCase{"CastLongDirection", Cast({-8, 3}, 0.2f, {10, 0}, 6), true},
                      QueryCase{"AreaInsideFloor", Area({1, 0.2f}, {-1, 0.8f}), true},
                      QueryCase{"AreaInNotch", Area({-2.9f, 1.1f}, {2.9f, 3.9f}), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, QueriesSkipDisabledAndInactiveColliders) {
    GameObject* cup = Polygon(kU);
    auto* poly = cup->GetComponent<PolygonCollider2D>();
    // Asks the world afresh at each call. No step is run between the switches below, so disabling
    // the component or deactivating its object must take effect immediately, and undoing it must
    // bring the collider back.
    auto found = [&] { return world().OverlapCircleAll({0, 0.5f}, 0.2f, kAllLayers).size(); };
    EXPECT_EQ(found(), 1u);
    poly->SetEnabled(false);
    EXPECT_EQ(found(), 0u);
    poly->SetEnabled(true);
    cup->SetActive(false);
    EXPECT_EQ(found(), 0u);
    cup->SetActive(true);
    EXPECT_EQ(found(), 1u);
}

TEST_F(PhysicsTest, ObjectsPlacedByCodeAreFoundThereAtOnce) {
    // Level construction places and scales an obstacle, then cuts its outline out of the sand
    // in the same frame, before any step.
    GameObject* cup = Polygon(kU);
    cup->transform()->SetPosition(Vec3{10, 0, 0});
    EXPECT_TRUE(world().OverlapCircleAll({0, 0.5f}, 0.2f, kAllLayers).empty());
    EXPECT_EQ(world().OverlapCircleAll({10, 0.5f}, 0.2f, kAllLayers).size(), 1u);

    GameObject* box = Box({0, 0}, {1, 1});
    // The unit box becomes a square of side 2 turned by 45 degrees, whose corners lie sqrt(2) =
    // 1.414 from its centre. Its top is therefore at 31.414, and the probe at 31.3 hits only if
    // the rotation was applied, since an upright square would end at 31. The z scale and depth
    // must not enter into it.
    box->transform()->SetPosition(Vec3{-20, 30, 4});
    box->transform()->SetEulerAngles(Vec3{0, 0, 45});
    box->transform()->SetLocalScale(Vec3{2, 2, 9});
    const auto [lo, hi] = box->GetComponent<BoxCollider2D>()->bounds();
    EXPECT_NEAR(lo.x, -20 - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(hi.y, 30 + std::sqrt(2.0f), 1e-4f);
    EXPECT_EQ(world().OverlapCircleAll({-20, 31.3f}, 0.05f, kAllLayers).size(), 1u);
}

// ---- callbacks ----

TEST_F(PhysicsTest, EnterReportsPreSolveRelativeVelocityAndContacts) {
    GameObject* ground = Polygon({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}});
    GameObject* ball = Ball({0, 5.5f});
    auto* log = ball->AddComponent<ContactLog>();
    auto* groundLog = ground->AddComponent<ContactLog>();
    float speedBefore = 0, speedAfter = 0;
    // Stops right after the step that reports the landing, which leaves `speedBefore` as the speed
    // going into that step and `speedAfter` as what the solver left of it. The limit of 200 keeps
    // a missing callback from looping forever.
    for (int i = 0; i < 200 && log->Count("enter") == 0; ++i) {
        speedBefore = ball->GetComponent<Rigidbody2D>()->velocity().Length();
        Steps(1);
        speedAfter = ball->GetComponent<Rigidbody2D>()->velocity().Length();
    }
    ASSERT_EQ(log->Count("enter"), 1);
    ASSERT_EQ(groundLog->Count("enter"), 1);
    // A fall of 5 units ends at about sqrt(2 g h) = 9.9; the solver then stops the ball.
    const ContactLog::Entry& e = *log->First("enter");
    // Box2D applies gravity before it solves contacts, so the impact is faster than the speed read
    // earlier by up to one step's worth, 9.8 * 0.02 = 0.2. The tolerance of 0.25 allows for that.
    // A velocity taken after solving would fail here, being less than half as large.
    EXPECT_NEAR(e.relativeVelocity.Length(), speedBefore, 0.25f);
    EXPECT_GT(e.relativeVelocity.Length(), 9.0f);
    EXPECT_LT(speedAfter, 0.5f * speedBefore);
    EXPECT_GT(e.relativeVelocity.y, 0) << "the ground moves up relative to the falling ball";
    ASSERT_FALSE(e.contacts.empty());
    EXPECT_NEAR(e.contacts[0].point.y, 0.0f, 0.3f);
    EXPECT_NEAR(e.contacts[0].normal.y, -1.0f, 1e-3f) << "from the ball toward the ground";
    // Both sides hear about the same contact from their own point of view: relative velocity and
    // normal are mirrored, and `other` names the opposite collider.
    const ContactLog::Entry& g = *groundLog->First("enter");
    EXPECT_EQ(g.other, ball->GetComponent<CircleCollider2D>());
    EXPECT_NEAR(g.relativeVelocity.y, -e.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(g.contacts[0].normal.y, 1.0f, 1e-3f);

    // The step that brought the enter gave no stay; the five that follow give one each. The ball
    // stays awake throughout, as Box2D needs half a second of rest before it lets a body sleep.
    Steps(5);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("stay"), 5);
    EXPECT_EQ(ball->transform()->position().z, 2.0f) << "write-back keeps the depth";

    // Moving the transform does not report anything by itself. The lost contact is noticed in the
    // next step, and the exit then carries no contact points because there are none left.
    ball->transform()->SetPosition(Vec3{0, 10, 2});
    Steps(1);
    EXPECT_EQ(log->Count("exit"), 1);
    EXPECT_EQ(groundLog->Count("exit"), 1);
    EXPECT_TRUE(log->entries.back().contacts.empty());
}

TEST_F(PhysicsTest, CallbacksReachTheBodyObjectOnceAndSkipDisabledBehaviours) {
    Polygon({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}});
    GameObject* body = scene.CreateObject("Body");
    body->transform()->SetPosition(Vec3{0, 1, 0});
    body->AddComponent<Rigidbody2D>();
    auto* bodyLog = body->AddComponent<ContactLog>();
    // The child has a collider but no Rigidbody2D, so its circle belongs to the parent's body. One
    // landing must reach the behaviours on both objects, once each, while the disabled one on the
    // child hears nothing.
    GameObject* child = scene.CreateObject("Shape", body->transform());
    child->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    auto* childLog = child->AddComponent<ContactLog>();
    auto* muted = child->AddComponent<ContactLog>();
    muted->SetEnabled(false);
    Steps(50);
    EXPECT_EQ(bodyLog->Count("enter"), 1);
    EXPECT_EQ(childLog->Count("enter"), 1);
    EXPECT_TRUE(muted->entries.empty());
}

struct ReshapeCase {
    const char* name;
    std::function<void(GameObject* ground)> change;
    bool ballFalls;
};

std::function<void(GameObject*)> NewOutline(std::vector<Vec2> outline) {
    // The outline is copied into the closure because the case runs long after the table was built.
    return [outline](GameObject* ground) {
        ground->GetComponent<PolygonCollider2D>()->SetPath(0, outline);
    };
}

class PhysicsReshapeTest : public PhysicsTest, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(PhysicsReshapeTest, ReshapingTheGroundUnderASleepingBall) {
    GameObject* ground = Polygon({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}});
    GameObject* ball = Ball({0, 0.5f});
    auto* log = ball->AddComponent<ContactLog>();
    // The ball starts touching the ground, so 1.2 s is ample for it to fall asleep. That is the
    // point of the test: Box2D does not simulate a sleeping body, so unless changing the ground
    // wakes it, the ball would hang in the air over a hole.
    Steps(60);
    ASSERT_EQ(log->Count("enter"), 1);
    ASSERT_FALSE(ball->GetComponent<Rigidbody2D>()->IsAwake()) << "the ball has gone to sleep";
    GetParam().change(ground);
    // In 0.6 s of free fall the ball drops about 1.8 units, from 0.5 to roughly -1.3, well past
    // the limit of -0.5. On remaining ground it stays at 0.5.
    Steps(30);
    EXPECT_EQ(Pos(ball).y < -0.5f, GetParam().ballFalls) << Pos(ball).y;
    // Rebuilding replaces fixtures, and Box2D ends the contacts of a removed fixture. The engine
    // must hide that: contact is tracked per collider, so unchanged ground under the ball gives
    // neither an exit nor a second enter.
    EXPECT_EQ(log->Count("enter"), 1) << "a rebuilt piece is the same collider, still touching";
    EXPECT_EQ(log->Count("exit"), GetParam().ballFalls ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsReshapeTest,
    ::testing::Values(
        // A finger digs: the piece is rebuilt, keeping or losing the part under the ball.
        ReshapeCase{"SameOutline", NewOutline({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}}), false},
        ReshapeCase{
            "DugElsewhere",
            NewOutline(
                {{-10, -1}, {10, -1}, {10, 0}, {5, 0}, {5, -0.5f}, {4, -0.5f}, {4, 0}, {-10, 0}}),
            false},
        ReshapeCase{"DugUnderTheBall", NewOutline({{-10, -1}, {-2, -1}, {-2, 0}, {-10, 0}}), true},
        ReshapeCase{"GroundMovedAway",
                    [](GameObject* g) {
                        // Shifts the ground to x from 20 to 40, leaving nothing beneath the ball
                        // at x = 0.
                        g->transform()->SetPosition(Vec3{30, 0, 0});
                    },
                    true},
        ReshapeCase{"GroundSwitchedOff", [](GameObject* g) { g->SetActive(false); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChangingBodyTypeInsideACallbackIsSafe) {
    Polygon({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}});
    GameObject* ball = Ball({0, 3});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    auto* log = ball->AddComponent<ContactLog>();
    log->react = [&](const std::string& kind, Collider2D*) {
        if (kind != "enter") return;
        // Velocities are cleared before the switch because a kinematic body keeps moving at the
        // velocity it has; it would otherwise sink on into the ground. The switch itself comes
        // while callbacks are being delivered, with the contact still present.
        rb->SetVelocity({});
        rb->SetAngularVelocity(0);
        rb->SetBodyType(Rigidbody2D::BodyType::Kinematic);
    };
    Steps(60);
    ASSERT_EQ(log->Count("enter"), 1);
    EXPECT_TRUE(rb->isKinematic());
    const Vec2 held = Pos(ball);
    Steps(20);
    // Compared exactly: a kinematic body with zero velocity must not drift even by rounding.
    EXPECT_EQ(Pos(ball), held);
}

struct TriggerCase {
    const char* name;
    bool deactivate;  // the ball switches the star off in its callback, as balls do
};

class PhysicsTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PhysicsTriggerTest, TriggerEnteredOnce) {
    GameObject* star = scene.CreateObject("Star");
    star->SetLayer(14);
    star->transform()->SetPosition(Vec3{0, 3, 0});
    auto* starCollider = star->AddComponent<CircleCollider2D>();
    starCollider->SetRadius(0.5f);
    starCollider->SetTrigger(true);
    auto* starLog = star->AddComponent<ContactLog>();
    GameObject* ball = Ball({0, 6});
    auto* ballLog = ball->AddComponent<ContactLog>();
    ballLog->react = [&](const std::string& kind, Collider2D* other) {
        // Switching the star off here ends the overlap in the middle of delivery. The ball must
        // still have exactly one trigger entry afterwards, with no enter or exit in its place.
        if (kind == "trigger" && GetParam().deactivate && other->gameObject()->layer() == 14)
            other->gameObject()->SetActive(false);
    };
    // Two seconds of free fall cover about 19.6 units, taking the ball from 6 to around -13.6, so
    // the limit of -10 leaves no room for having been slowed by the star.
    Steps(100);  // falls through the star and on, well below it
    EXPECT_LT(Pos(ball).y, -10.0f) << "a trigger does not stop the ball";
    EXPECT_EQ(ballLog->Count("trigger"), 1);
    EXPECT_EQ(ballLog->Count("enter") + ballLog->Count("exit"), 0);
    EXPECT_EQ(star->activeSelf(), !GetParam().deactivate);
    // The star's own callback runs whether it comes before or after the ball's.
    EXPECT_LE(starLog->Count("trigger"), 1);
    // The count is pinned to 1 only when the star stays active. When the ball switches it off, the
    // check above also accepts 0.
    if (!GetParam().deactivate) {
        EXPECT_EQ(starLog->Count("trigger"), 1);
    }
    for (const auto& e : starLog->entries) EXPECT_EQ(e.other, ball->GetComponent<Collider2D>());
    EXPECT_EQ(world().pendingEvents(), 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTriggerTest,
                         ::testing::Values(TriggerCase{"StaysActive", false},
                                           TriggerCase{"DeactivatedInCallback", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollidersDestroyedInACallbackDropTheirEvents) {
    GameObject* ground = Polygon({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}});
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* a = Ball({-2, 3});
    GameObject* b = Ball({2, 3});  // both land in the same step
    a->AddComponent<ContactLog>();
    auto* bLog = b->AddComponent<ContactLog>();
    GameObject* first = nullptr;
    groundLog->react = [&](const std::string& kind, Collider2D* other) {
        // The ground is told of both landings in one step. `first` records the ball whose event
        // arrives first and makes the reaction run once; it destroys the other ball, whose own
        // event is then still waiting.
        if (kind != "enter" || first) return;
        first = other->gameObject();
        scene.Destroy(first == a ? b : a);
        // Deleting at once, not at the end of the frame, leaves the waiting event with a collider
        // that no longer exists. Delivery has to drop it, so the ground ends up with a single
        // enter.
        scene.FlushDestroyed();  // deleted right now, mid-delivery
    };
    Steps(80);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(groundLog->Count("enter"), 1);
    EXPECT_EQ(world().bodyCount(), 2);  // the ground and the surviving ball
    // `bLog` may be read only if b survived; when a landed first, b and its log have been deleted.
    // Which of the two comes first is left open.
    if (first == b) {
        EXPECT_EQ(bLog->Count("enter"), 1);
    }
}

// ---- layers ----

struct LayerCase {
    const char* name;
    int ballLayer;
    bool ignoreBeforeFall;
    bool ignoreWhileResting;
    bool fallsThrough;
};

class PhysicsLayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerTest, IgnoredLayerPairsPassThrough) {
    const LayerCase& c = GetParam();
    world().SetLayerName(8, "soil");
    world().SetLayerName(15, "basket_ball");
    Polygon({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}}, world().NameToLayer("soil"));
    GameObject* ball = Ball({0, 2}, 0.5f, c.ballLayer);
    auto* log = ball->AddComponent<ContactLog>();
    // This call names the ball's layer first and the one further down names it second, because the
    // setting belongs to the pair and not to an order. The getter is asked with 8 first in both
    // cases.
    if (c.ignoreBeforeFall) world().IgnoreLayerCollision(c.ballLayer, 8);
    // Falling from y = 2 to rest at 0.5 takes a little over half a second, so after 60 steps the
    // ball is lying on the ground, unless the pair is ignored and it has already gone through.
    Steps(60);
    if (c.ignoreWhileResting) world().IgnoreLayerCollision(8, c.ballLayer);
    Steps(60);
    EXPECT_EQ(Pos(ball).y < -1.0f, c.fallsThrough) << Pos(ball).y;
    EXPECT_EQ(world().GetIgnoreLayerCollision(8, c.ballLayer),
              c.ignoreBeforeFall || c.ignoreWhileResting);
    // A pair ignored from the start never makes contact, hence no enter and no exit. Ignoring it
    // while the ball rests ends an existing contact, which must be reported as one exit.
    EXPECT_EQ(log->Count("enter"), c.ignoreBeforeFall ? 0 : 1);
    EXPECT_EQ(log->Count("exit"), c.ignoreWhileResting ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLayerTest,
                         ::testing::Values(LayerCase{"Collide", 9, false, false, false},
                                           LayerCase{"IgnoredPair", 9, true, false, true},
                                           LayerCase{"IgnoredSameLayer", 8, true, false, true},
                                           LayerCase{"IgnoredWhileResting", 9, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, LayerNames) {
    world().SetLayerName(8, "soil");
    EXPECT_EQ(world().NameToLayer("soil"), 8);
    EXPECT_EQ(world().LayerToName(8), "soil");
    // Layer 0 has a name without anyone setting it. Unknown and empty names both give -1, so the
    // empty string must not match layers that have no name, and an index out of range gives an
    // empty name.
    EXPECT_EQ(world().NameToLayer("Default"), 0);
    EXPECT_EQ(world().NameToLayer("nothing"), -1);
    EXPECT_EQ(world().NameToLayer(""), -1);
    EXPECT_EQ(world().LayerToName(40), "");
    LogCapture log;
    // The first index past the end, as layers run from 0 to 31. It is refused with one log line
    // and the name is not stored anywhere.
    world().SetLayerName(32, "bad");
    EXPECT_EQ(world().NameToLayer("bad"), -1);
    EXPECT_EQ(log.Count("no layer 32"), 1);
    EXPECT_FALSE(world().GetIgnoreLayerCollision(8, 9));
}

// ---- pause protocol ----

TEST_F(PhysicsTest, KinematicSwitchKeepsPositionAndVelocityCanBeRestored) {
    // With gravity off the velocities stay as set, so whatever differs after the pause comes from
    // switching the type.
    world().SetGravity({0, 0});
    GameObject* ball = Ball({0, 0});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetVelocity({3, 1});
    rb->SetAngularVelocity(90);
    Steps(10);
    // Pause: save, zero, kinematic.
    const Vec2 savedV = rb->velocity();
    const float savedW = rb->angularVelocity();
    // Zeroed before turning kinematic, since that type still moves by its velocity. The values
    // must have been saved first, as nothing else keeps them.
    rb->SetVelocity({});
    rb->SetAngularVelocity(0);
    rb->SetBodyType(Rigidbody2D::BodyType::Kinematic);
    const Vec3 held = ball->transform()->position();
    const float heldAngle = ball->transform()->eulerAngles().z;
    Steps(25);
    EXPECT_EQ(ball->transform()->position(), held);
    EXPECT_EQ(ball->transform()->eulerAngles().z, heldAngle);
    EXPECT_TRUE(rb->isKinematic());
    // Resume: dynamic, restore, wake.
    rb->SetBodyType(Rigidbody2D::BodyType::Dynamic);
    // Comes after the return to dynamic, so the switch cannot disturb the restored values.
    rb->SetVelocity(savedV);
    rb->SetAngularVelocity(savedW);
    rb->WakeUp();
    EXPECT_NEAR(rb->velocity().x, 3, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 1, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity(), savedW, 1e-3f);
    // Makes sure the comparison above means something: a spin that had been lost before the pause
    // would be restored just as faithfully.
    EXPECT_GT(savedW, 80.0f);
    Steps(10);
    // Ten steps of 0.02 s at 3 units per second add 0.6 to the held position.
    EXPECT_NEAR(Pos(ball).x, held.x + 3 * 0.2f, 1e-3f);
    // Box2D treats a kinematic body as having no mass, so it has to be worked out again from the
    // shape: pi * 0.5 * 0.5 = 0.785 at density 1.
    EXPECT_NEAR(rb->mass(), kPi * 0.25f, 1e-4f) << "density mass comes back with the type";
}

TEST_F(PhysicsTest, KinematicBodyKeepsMovingAtItsVelocity) {
    GameObject* ball = Ball({0, 0});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    // Set while the body is still dynamic; the change of type has to carry it over. At 2 units per
    // second the body is at x = 2 after one second.
    rb->SetVelocity({2, 0});
    rb->SetBodyType(Rigidbody2D::BodyType::Kinematic);
    Steps(50);  // one second; gravity does not act on it
    EXPECT_NEAR(Pos(ball).x, 2, 1e-3f);
    EXPECT_NEAR(Pos(ball).y, 0, 1e-6f);
}

TEST_F(PhysicsTest, ImpulseAtAPointTurnsTheBody) {
    world().SetGravity({0, 0});
    GameObject* box = Box({0, 0}, {2, 2});
    auto* rb = box->GetComponent<Rigidbody2D>();
    // Density 1 over a 2 by 2 box gives 4. The explicit mass then replaces it, and the impulses
    // below are divided by 2, not 4.
    EXPECT_NEAR(rb->mass(), 4, 1e-4f);
    rb->SetMass(2);
    EXPECT_NEAR(rb->mass(), 2, 1e-5f);
    // An impulse of 2 on mass 2 gives a speed of 1. Acting 1 unit right of the centre it also
    // gives a turning impulse of 1 * 2 = 2, which is positive and so counterclockwise. The second
    // impulse names no point and just adds 2 / 2 = 1 along x.
    rb->AddImpulseAtPosition({0, 2}, {1, 0});  // at the right edge: up and counterclockwise
    EXPECT_NEAR(rb->velocity().y, 1, 1e-5f);
    EXPECT_GT(rb->angularVelocity(), 0);
    rb->AddImpulse({2, 0});
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

// ---- joints ----

TEST_F(PhysicsTest, HingeSwingsAboutItsAnchor) {
    // A trap door: the object stands at the hinge, the door child spans x in [-1, 0] scaled
    // by the length and swings under gravity.
    const Vec2 hinge{5, 10};
    const float length = 3;
    GameObject* trap = scene.CreateObject("Trapdoor");
    trap->transform()->SetPosition(ToVec3(hinge, 4));
    GameObject* door = scene.CreateObject("Door", trap->transform());
    door->transform()->SetLocalScale(Vec3{length, 1, 1});
    auto* rb = door->AddComponent<Rigidbody2D>();
    auto* shape = door->AddComponent<BoxCollider2D>();
    // The offset of -0.5 puts the box's right end on the door's origin, where the hinge holds it.
    // With the x scale of 3 the door covers x from 2 to 5 in the world.
    shape->SetSize({1, 0.2f});
    shape->SetOffset({-0.5f, 0});
    auto* joint = door->AddComponent<HingeJoint2D>();
    joint->SetConnectedAnchor(hinge);
    ASSERT_TRUE(joint->hasJoint());

    float maxAngle = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        maxAngle = std::max(maxAngle, door->transform()->eulerAngles().z);
        // Checked after every step, not just at the end, so a door that tears loose for a moment
        // and snaps back is caught too.
        EXPECT_NEAR(Distance(Pos(door), hinge), 0, 0.02f) << "step " << i;
    }
    // Hanging from its right end, the free left end swings down (counterclockwise) and past
    // the vertical.
    EXPECT_GT(maxAngle, 100.0f);
    // A door released level can climb at most to level on the other side, 180 degrees, without
    // gaining energy. The margin up to 200 allows for solver error.
    EXPECT_LT(maxAngle, 200.0f);
    const Vec2 freeEnd = ToVec2(door->transform()->TransformPoint(Vec3{-1, 0, 0}));
    EXPECT_NEAR(Distance(freeEnd, hinge), length, 0.05f);
    // The door started at angle 0, so the joint's angle and the body's rotation measure the same
    // turn.
    EXPECT_NEAR(joint->jointAngle(), rb->rotation(), 0.5f);
    EXPECT_EQ(trap->transform()->position(), ToVec3(hinge, 4)) << "the hinge object stays";
}

TEST_F(PhysicsTest, PausedHingeDoorHoldsAndSwingsOnWhenResumed) {
    GameObject* door = Box({0, 0}, {2, 0.2f});
    door->GetComponent<BoxCollider2D>()->SetOffset({1, 0});
    door->AddComponent<HingeJoint2D>()->SetConnectedAnchor({0, 0});
    auto* rb = door->GetComponent<Rigidbody2D>();
    Steps(10);
    const float saved = rb->angularVelocity();
    const Vec2 savedV = rb->velocity();
    // Guards the rest of the test: had the door not been moving, restoring its speed would prove
    // nothing. Negative means clockwise, as the door extends to the right of its hinge.
    ASSERT_LT(saved, -10.0f) << "swinging clockwise";
    rb->SetVelocity({});
    rb->SetAngularVelocity(0);
    rb->SetBodyType(Rigidbody2D::BodyType::Kinematic);
    const float held = rb->rotation();
    Steps(20);
    EXPECT_EQ(rb->rotation(), held);
    // While paused, neither side of the hinge has a finite mass, a case in which solving the joint
    // could divide by zero. A NaN position would reveal that.
    EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->position().y));
    rb->SetBodyType(Rigidbody2D::BodyType::Dynamic);
    rb->SetVelocity(savedV);
    rb->SetAngularVelocity(saved);
    rb->WakeUp();
    Steps(5);
    // The door turns at about 84 degrees a second when paused, so 0.1 s carries it more than 8
    // degrees on. Starting again from rest it would manage only about 2, so the limit of 5 tells
    // whether the speed came back.
    EXPECT_LT(rb->rotation(), held - 5.0f);
    EXPECT_NEAR(Distance(Pos(door), {0, 0}), 0, 0.02f);
}

TEST_F(PhysicsTest, HingeLimitsHoldTheDoor) {
    GameObject* door = Box({0, 0}, {2, 0.2f});
    door->GetComponent<BoxCollider2D>()->SetOffset({1, 0});  // falls clockwise
    auto* joint = door->AddComponent<HingeJoint2D>();
    joint->SetConnectedAnchor({0, 0});
    // Lower and upper limit in degrees, counterclockwise positive. Gravity turns the door
    // clockwise, so it comes to lean on the lower one at -30.
    joint->SetLimits(true, -30, 10);
    Steps(100);
    EXPECT_NEAR(joint->jointAngle(), -30, 1.5f);
}

// ---- child colliders and scale ----

struct ChildCase {
    const char* name;
    bool bodyFirst;  // Rigidbody2D added before the child collider exists
};

class PhysicsChildTest : public PhysicsTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(PhysicsChildTest, ChildCollidersJoinTheParentBodyWithScale) {
    world().SetGravity({0, 0});
    GameObject* parent = scene.CreateObject("Parent");
    parent->transform()->SetPosition(Vec3{0, 5, 0});
    parent->transform()->SetLocalScale(Vec3{2, 2, 1});
    // Either the body is there when the colliders are added and they join it at once, or it
    // arrives last and has to take over colliders that already exist. The single body counted
    // below shows that none of them keeps one of its own.
    Rigidbody2D* rb = GetParam().bodyFirst ? parent->AddComponent<Rigidbody2D>() : nullptr;
    GameObject* child = scene.CreateObject("Child", parent->transform());
    child->transform()->SetLocalPosition(Vec3{1, 0, 0});
    auto* box = child->AddComponent<BoxCollider2D>();  // 1 x 1 locally, 2 x 2 in the world
    auto* own = parent->AddComponent<CircleCollider2D>();
    own->SetRadius(0.25f);  // 0.5 in the world
    if (!rb) rb = parent->AddComponent<Rigidbody2D>();

    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(own->attachedRigidbody(), rb);
    EXPECT_EQ(world().bodyCount(), 1);
    ASSERT_EQ(box->fixtureCount(), 1);
    EXPECT_EQ(box->fixtures()[0]->GetBody(), rb->body());
    // The parent's scale of 2 also stretches the child's offset, putting the box's centre at (2,
    // 5). With sides of 2 it spans x from 1 to 3 and y from 4 to 6.
    auto [lo, hi] = box->bounds();
    EXPECT_NEAR(lo.x, 1, 1e-4f);
    EXPECT_NEAR(lo.y, 4, 1e-4f);
    EXPECT_NEAR(hi.x, 3, 1e-4f);
    EXPECT_NEAR(hi.y, 6, 1e-4f);
    EXPECT_NEAR(rb->mass(), 4 + kPi * 0.25f, 1e-3f);
    EXPECT_EQ(world().OverlapCircleAll({2.9f, 5.9f}, 0.05f, kAllLayers).size(), 1u);
    EXPECT_TRUE(world().OverlapCircleAll({3.2f, 5}, 0.05f, kAllLayers).empty());

    // Growing the child's scale rebuilds its fixture before the next step.
    child->transform()->SetLocalScale(Vec3{2, 1, 1});
    // The width becomes 1 * 2 * 2 = 4 at an unchanged height of 2, so the box's share of the mass
    // rises from 4 to 8 while the circle's stays the same.
    Steps(1);
    std::tie(lo, hi) = box->bounds();
    EXPECT_NEAR(hi.x - lo.x, 4, 1e-3f);
    EXPECT_NEAR(rb->mass(), 8 + kPi * 0.25f, 1e-3f);

    // The body moves as one, children with it.
    rb->SetVelocity({1, 0});
    Steps(50);
    // One second at 1 unit per second takes the child from x = 2 to 3, although the velocity was
    // set on its parent.
    EXPECT_NEAR(child->transform()->position().x, 3, 1e-3f);
}

TEST_F(PhysicsTest, ShrinkingCircleKeepsItsFixtureAndFollowsTheScale) {
    world().SetGravity({0, 0});
    // A grain: a dynamic circle whose object shrinks every frame.
    GameObject* grain = scene.CreateObject("Grain");
    grain->transform()->SetPosition(Vec3{5, 5, 0});
    auto* rb = grain->AddComponent<Rigidbody2D>();
    auto* circle = grain->AddComponent<CircleCollider2D>();
    circle->SetRadius(1);
    Steps(1);
    ASSERT_EQ(circle->fixtureCount(), 1);
    // Kept to compare addresses later: the same pointer after a change of scale means the fixture
    // was resized and not replaced.
    const b2Fixture* fixture = circle->fixtures()[0];
    const float fullMass = rb->mass();
    for (float s : {0.8f, 0.5f, 0.25f}) {
        SCOPED_TRACE(s);
        grain->transform()->SetLocalScale(Vec3{s, s, s});
        Steps(1);
        ASSERT_EQ(circle->fixtureCount(), 1);
        EXPECT_EQ(circle->fixtures()[0], fixture) << "resized where it is, not recreated";
        auto [lo, hi] = circle->bounds();
        EXPECT_NEAR(hi.x - lo.x, 2 * s, 1e-4f);
        // Mass follows the area and so the square of the scale: at 0.25 it is 0.0625 of the full
        // mass.
        EXPECT_NEAR(rb->mass(), fullMass * s * s, 1e-3f * fullMass);
        // Queries see the new size at once.
        EXPECT_EQ(world().OverlapCircleAll({5 + s - 0.05f, 5}, 0.01f, kAllLayers).size(), 1u);
        // The two probes bracket the edge. At scale 0.5 it lies at x = 5.5, so the one at 5.45
        // must hit and the one at 5.55 must miss.
        EXPECT_TRUE(world().OverlapCircleAll({5 + s + 0.05f, 5}, 0.01f, kAllLayers).empty());
    }
    // Growing back past the broadphase margin still collides with what it reaches.
    GameObject* wall = scene.CreateObject("Wall");
    wall->transform()->SetPosition(Vec3{8, 5, 0});
    wall->AddComponent<BoxCollider2D>()->SetSize({1, 10});
    auto* log = grain->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 0);
    // The grain grows from an edge at 5.25 to one at 8, past the wall's near side at 7.5. Box2D
    // searches for new contacts by stored bounding boxes, so resizing in place must update those
    // as well or the wall would go unnoticed.
    grain->transform()->SetLocalScale(Vec3{3, 3, 3});
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 1) << "a radius of 3 reaches the wall at 7.5";
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsChildTest,
                         ::testing::Values(ChildCase{"BodyFirst", true},
                                           ChildCase{"CollidersFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DestroyingObjectsRemovesTheirBodiesAndFixtures) {
    GameObject* parent = scene.CreateObject("Parent");
    parent->AddComponent<Rigidbody2D>();
    parent->AddComponent<HingeJoint2D>();  // hinges the body to the world
    GameObject* child = scene.CreateObject("Child", parent->transform());
    child->AddComponent<BoxCollider2D>();
    Polygon(kU);
    // Parent and cup. The child's collider sits on the parent's body, and the body that the hinge
    // is fastened to on the world side is not included in the count.
    EXPECT_EQ(world().bodyCount(), 2);
    EXPECT_EQ(world().raw()->GetJointCount(), 1);
    scene.Destroy(parent);
    // Destroying the parent takes the child, the shared body and the hinge with it, which leaves
    // the cup with its three convex parts.
    scene.FlushDestroyed();
    EXPECT_EQ(world().bodyCount(), 1);
    EXPECT_EQ(world().fixtureCount(), 3);
    EXPECT_EQ(world().raw()->GetJointCount(), 0);
    // Steps once more because a leftover pointer to a removed body or joint would be followed
    // here.
    Steps(3);
}

// ---- degenerate polygons ----

// What Box2D needs of every fixture, checked independently of the code that builds them.
void ExpectBox2DSafe(b2World* w, const std::string& label) {
    for (b2Body* b = w->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) {
            EXPECT_TRUE(std::isfinite(b->GetMass()) && b->GetMass() > 0) << label;
            EXPECT_TRUE(std::isfinite(b->GetInertia()) && b->GetInertia() >= 0) << label;
        }
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() == b2Shape::e_circle) {
                // A radius below Box2D's own length tolerance counts as degenerate, just like a
                // polygon edge that is too short.
                EXPECT_TRUE(std::isfinite(f->GetShape()->m_radius) &&
                            f->GetShape()->m_radius >= b2_linearSlop)
                    << label;
                continue;
            }
            ASSERT_EQ(f->GetType(), b2Shape::e_polygon) << label;
            const auto* s = static_cast<const b2PolygonShape*>(f->GetShape());
            // The count must hold before the loop indexes the vertices. ASSERT leaves only this
            // helper, so the calling test goes on and reports its own checks as well.
            ASSERT_GE(s->m_count, 3) << label;
            ASSERT_LE(s->m_count, b2_maxPolygonVertices) << label;
            double area = 0;
            for (int i = 0; i < s->m_count; ++i) {
                const b2Vec2 p = s->m_vertices[i], q = s->m_vertices[(i + 1) % s->m_count];
                const b2Vec2 r = s->m_vertices[(i + 2) % s->m_count];
                EXPECT_TRUE(p.IsValid()) << label;
                EXPECT_GE((q - p).Length(), b2_linearSlop) << label;
                // A positive cross product of consecutive edges is a strict left turn, so straight
                // corners fail along with reflex ones.
                EXPECT_GT(b2Cross(q - p, r - q), 0.0f) << label << ": convex, counterclockwise";
                EXPECT_NEAR(s->m_normals[i].Length(), 1.0f, 1e-4f) << label;
                EXPECT_NEAR(b2Dot(s->m_normals[i], q - p), 0.0f, 1e-4f) << label;
                // Shoelace sum, in double so that subtracting nearly equal products does not swamp
                // the area of a thin part.
                area += 0.5 * (double(p.x) * q.y - double(q.x) * p.y);
            }
            EXPECT_GE(area, 1e-4) << label;
        }
    }
}

// Either is for outlines whose outcome is left open. The even bow tie has two lobes that cancel to
// a signed area of 0, and it must leave nothing. The lopsided one comes to -4, and for it only the
// validity of the fixtures counts.
enum class Keeps { Nothing, Something, Either };

struct DegenerateCase {
    const char* name;
    std::vector<Vec2> points;
    Keeps keeps;  // whether a usable part survives
};

class PhysicsDegenerateTest : public PhysicsTest,
                              public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(PhysicsDegenerateTest, NeverAbortsAndLeavesNoInvalidFixture) {
    const DegenerateCase& c = GetParam();
    LogCapture log;
    // The same outline on a static piece and on a falling body (whose mass Box2D checks too).
    GameObject* piece = Polygon(c.points, 8, {0, 0});
    GameObject* body = scene.CreateObject("Body");
    body->transform()->SetPosition(Vec3{30, 10, 0});
    auto* rb = body->AddComponent<Rigidbody2D>();
    auto* shape = body->AddComponent<PolygonCollider2D>();
    shape->SetPath(0, c.points);
    Polygon({{20, -2}, {40, -2}, {40, -1}, {20, -1}}, 8);
    Ball({0.3f, 3});
    ExpectBox2DSafe(world().raw(), c.name);
    const bool bad = std::any_of(c.points.begin(), c.points.end(),
                                 [](Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    // Two, because the piece and the falling body each receive the outline. Several bad points in
    // one outline still give one line.
    EXPECT_EQ(log.Count("non-finite points"), bad ? 2 : 0) << "one line per collider";
    const bool kept = piece->GetComponent<PolygonCollider2D>()->hasFixtures();
    // The same outline must be judged alike on static and dynamic bodies.
    EXPECT_EQ(shape->hasFixtures(), kept);
    if (c.keeps != Keeps::Either) {
        EXPECT_EQ(kept, c.keeps == Keeps::Something);
    }
    Steps(60);
    ExpectBox2DSafe(world().raw(), c.name);
    EXPECT_TRUE(std::isfinite(Pos(body).x) && std::isfinite(Pos(body).y));
    // Holds even when no part of the outline survived and the body has no fixture at all.
    EXPECT_GT(rb->mass(), 0);
    // Squashing the piece flat later must not produce a bad fixture either.
    piece->transform()->SetLocalScale(Vec3{1, 1e-6f, 1});
    Steps(1);
    ExpectBox2DSafe(world().raw(), std::string(c.name) + " squashed");
}

// Gives a triangle with edges of 0.001, shorter than Box2D's length tolerance, and an area of
// 5e-7, well under the 1e-4 required above.
const float kTiny = 1e-3f;
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsDegenerateTest,
    ::testing::Values(
        DegenerateCase{"Collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, Keeps::Nothing},
        DegenerateCase{
            "CollinearInSquare", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, Keeps::Something},
        DegenerateCase{"RepeatedPoints",
                       {{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 2}},
                       Keeps::Something},
        DegenerateCase{"AllTheSame", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, Keeps::Nothing},
        DegenerateCase{"NearlyRepeated",
                       {{0, 0}, {0.001f, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 2.002f}},
                       Keeps::Something},
        DegenerateCase{"Sliver", {{0, 0}, {10, 0}, {5, 1e-5f}}, Keeps::Nothing},
        DegenerateCase{
            "SliverOnSquare", {{0, 0}, {2, 0}, {2, 2}, {1, 2.000001f}, {0, 2}}, Keeps::Something},
        DegenerateCase{"TinyTriangle", {{0, 0}, {kTiny, 0}, {0, kTiny}}, Keeps::Nothing},
        DegenerateCase{"NaNPoint", {{0, 0}, {2, 0}, {kNaN, 1}, {2, 2}, {0, 2}}, Keeps::Something},
        DegenerateCase{"AllNaN", {{kNaN, 0}, {0, kNaN}, {kNaN, kNaN}}, Keeps::Nothing},
        DegenerateCase{"InfinitePoint",
                       {{0, 0}, {2, 0}, {std::numeric_limits<float>::infinity(), 1}, {2, 2}},
                       Keeps::Something},
        DegenerateCase{"TwoPoints", {{0, 0}, {1, 1}}, Keeps::Nothing},
        DegenerateCase{"Empty", {}, Keeps::Nothing},
        DegenerateCase{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, Keeps::Nothing},
        DegenerateCase{"LopsidedBowTie", {{0, 0}, {4, 3}, {4, 0}, {0, 1}}, Keeps::Either},
        DegenerateCase{
            "Spike", {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 5}, {1, 2}, {0, 2}}, Keeps::Something}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DroppedPartsAreCounted) {
    const long before = world().droppedParts();
    // The sliver's area is 10 * 1e-5 / 2 = 5e-5. It must vanish from the world yet still show up
    // in the counter, which is compared with its earlier value instead of with zero.
    Polygon({{0, 0}, {10, 0}, {5, 1e-5f}});
    EXPECT_GT(world().droppedParts(), before);
    EXPECT_EQ(world().fixtureCount(), 0);
}

TEST_F(PhysicsTest, ManyVertexConvexOutlineIsSplitIntoBox2DSizedParts) {
    std::vector<Vec2> circle;
    for (int i = 0; i < 34; ++i)
        circle.push_back({3 * std::cos(i * 2 * kPi / 34), 3 * std::sin(i * 2 * kPi / 34)});
    GameObject* piece = Polygon(circle);
    auto* poly = piece->GetComponent<PolygonCollider2D>();
    // A polygon with n corners is made of n - 2 triangles: 32 here, and at most 6 in a part of 8
    // corners. Four parts could hold just 24, so fewer than five cannot cover the shape.
    EXPECT_GE(poly->fixtureCount(), 5);  // 34 corners, at most 8 per part
    ExpectBox2DSafe(world().raw(), "34-gon");
    EXPECT_EQ(world().OverlapCircleAll({0, 0}, 2.5f, 256).size(), 1u);
    auto [lo, hi] = poly->bounds();
    // With an even number of corners, number 17 lies exactly opposite number 0, at x = -3 and 3,
    // so the width is the full diameter.
    EXPECT_NEAR(hi.x - lo.x, 6, 1e-3f);
}

TEST_F(PhysicsTest, GivenTriangulationIsUsed) {
    // The square as two triangles; a bad index is skipped, the rest still makes the square.
    const std::vector<Vec2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Index 9 does not exist among four points. The two good triangles share the diagonal and
    // merge back into a single convex part.
    const std::vector<int> tris = {0, 1, 2, 0, 2, 3, 0, 9, 1};
    GameObject* piece = scene.CreateObject("Poly");
    auto* poly = piece->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, square, &tris);
    EXPECT_EQ(poly->convexPartCount(), 1);
    EXPECT_EQ(poly->fixtureCount(), 1);
    // Only the first triangle given: only that half is solid.
    const std::vector<int> half = {0, 1, 2};
    poly->SetPath(0, square, &half);
    EXPECT_EQ(world().OverlapCircleAll({1.5f, 0.5f}, 0.1f, kAllLayers).size(), 1u);
    // This point lies above the diagonal, in the half that was not given. It would be solid if the
    // collider had ignored the indices and triangulated the outline itself.
    EXPECT_TRUE(world().OverlapCircleAll({0.5f, 1.5f}, 0.1f, kAllLayers).empty());
}

// ---- decomposition ----

struct DecompositionCase {
    const char* name;
    std::vector<Vec2> outline;
    size_t maxParts;  // 1 for convex outlines of up to 8 corners; else 2 r + 1 (r reflex corners)
};

class PhysicsDecompositionTest : public ::testing::TestWithParam<DecompositionCase> {};

TEST_P(PhysicsDecompositionTest, ConvexPartsCoverTheOutlineExactly) {
    const auto& c = GetParam();
    const auto parts =
        ConvexDecomposition::MergeTriangles(c.outline, ConvexDecomposition::Triangulate(c.outline));
    double area = 0;
    for (const auto& p : parts) {
        const auto hull = ConvexDecomposition::Hull(p);
        EXPECT_LE(hull.size(), 8u);
        // A hull closes over any dent, so its area equals the part's own area only when the part
        // is convex.
        EXPECT_NEAR(ConvexDecomposition::SignedArea(hull), ConvexDecomposition::SignedArea(p), 1e-6)
            << "each part is convex";
        area += ConvexDecomposition::SignedArea(p);
    }
    // Parts come out counterclockwise with positive area, while a clockwise outline has a negative
    // one, hence `fabs`. The cup must add up to 8 + 2 * 3 = 14 in either direction.
    EXPECT_NEAR(area, std::fabs(ConvexDecomposition::SignedArea(c.outline)), 1e-5);
    EXPECT_LE(parts.size(), c.maxParts);
}

// A bar 2 * teeth long and 1 high with teeth 0.5 wide standing up to y = 3.
std::vector<Vec2> Comb(int teeth) {
    std::vector<Vec2> v{{0, 0}, {float(2 * teeth), 0}};
    // Runs from the right tooth to the left to keep the outline counterclockwise along its top.
    for (int i = teeth - 1; i >= 0; --i) {
        const float x1 = float(2 * i + 2), x0 = x1 - 0.5f;
        // The rightmost tooth is flush with the end of the bar, where this point would lie in the
        // middle of a straight edge. Five teeth thus give 1 + 4 * 2 = 9 reflex corners and the
        // limit of 2 * 9 + 1 = 19 parts in the table.
        if (i != teeth - 1) v.push_back({x1, 1});
        v.push_back({x1, 3});
        v.push_back({x0, 3});
        v.push_back({x0, 1});
    }
    v.push_back({0, 1});
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsDecompositionTest,
    ::testing::Values(
        DecompositionCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        DecompositionCase{
            "Octagon", {{2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}}, 1},
        DecompositionCase{"Cup", kU, 5}, DecompositionCase{"CupClockwise", Reversed(kU), 5},
        DecompositionCase{"L", kL, 3}, DecompositionCase{"Comb", Comb(5), 19}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- determinism ----

std::vector<float> RunScene(int steps) {
    // No fixture resets the clock here, and the second run has to start from the same time as the
    // first.
    Time::Reset();
    Scene scene;
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject* piece = scene.CreateObject("Poly");
        piece->SetLayer(8);
        // Pieces 5 wide at a spacing of 6 leave gaps of 1. Together with their differing heights
        // and the dip in the middle of each, this gives the bodies uneven ground to bounce and
        // roll on.
        const float x = float(i * 6 - 15);
        piece->AddComponent<PolygonCollider2D>()->SetPath(
            0, {{x, 0}, {x + 5, 0}, {x + 5, 1 + 0.3f * i}, {x + 2.5f, 0.5f}, {x, 2}});
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* o = scene.CreateObject("Ball");
        o->transform()->SetPosition(Vec3{float(i * 3 - 11) + 0.1f * i, 6.0f + i, 2});
        bodies.push_back(o->AddComponent<Rigidbody2D>());
        o->AddComponent<CircleCollider2D>()->SetRadius(0.4f + 0.05f * i);
        o->AddComponent<ContactLog>();
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* o = scene.CreateObject("Box");
        o->transform()->SetPosition(Vec3{float(i * 7 - 7), 12, 4});
        o->transform()->SetEulerAngles(Vec3{0, 0, 17.0f * i});
        bodies.push_back(o->AddComponent<Rigidbody2D>());
        o->AddComponent<BoxCollider2D>()->SetSize({1.5f, 1});
    }
    GameObject* door = scene.CreateObject("Door");
    door->transform()->SetPosition(Vec3{2, 9, 0});
    bodies.push_back(door->AddComponent<Rigidbody2D>());
    door->AddComponent<BoxCollider2D>()->SetSize({3, 0.3f});
    door->GetComponent<BoxCollider2D>()->SetOffset({-1.5f, 0});
    door->AddComponent<HingeJoint2D>()->SetConnectedAnchor({2, 9});
    for (int i = 0; i < steps; ++i) scene.StepFixed();
    std::vector<float> out;
    for (Rigidbody2D* rb : bodies) {
        const Vec3 p = rb->transform()->position();
        // Four floats for each of the 12 bodies, in the order they were created, so the same index
        // means the same value in both runs.
        out.insert(out.end(), {p.x, p.y, rb->transform()->eulerAngles().z, rb->velocity().x});
    }
    return out;
}

TEST(PhysicsDeterminism, SameSceneSteppedTwiceIsBitIdentical) {
    const std::vector<float> first = RunScene(1000);
    const std::vector<float> second = RunScene(1000);
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, which is stricter than `==`: 0 and -0 differ here, and a single rounding
    // difference in 1000 steps is enough to fail.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    const std::vector<float> start = RunScene(0);
    // Rules out a hollow success, in which two runs agree because nothing moved.
    EXPECT_NE(std::memcmp(first.data(), start.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
