#pragma once
// 2D physics on Box2D 2.4: bodies, colliders, hinge joints, 32 named layers with a collision
// matrix, triggers, collision callbacks and shape queries. Units: world units, seconds,
// degrees for angles, degrees per second for angular velocity.
//
// Components follow their GameObject: a Rigidbody2D makes one Box2D body at the object's
// world x, y and z-rotation; colliders on that object or on objects below it (without a body
// of their own) become fixtures of that body, with the objects' scale applied. A collider
// with no Rigidbody2D above it gets a static body of its own. Code that moves a transform
// teleports the body before the next step; after a step moving bodies write their pose back.
//
// Box2D aborts on degenerate polygons, so every polygon is welded, hulled and checked here
// first; a part that is too small or too thin is dropped (and counted in droppedParts()).
// Masses are computed here too (fixtures carry density 0), so Box2D never derives an inertia
// it would reject.
//
// Callbacks: contacts are tracked per pair of colliders. After each step the pairs that
// started touching give OnCollisionEnter2D (or OnTriggerEnter2D when either is a trigger),
// pairs still touching OnCollisionStay2D, pairs that stopped OnCollisionExit2D. They are
// delivered by DeliverEvents to the behaviours on each collider's object and on its body's
// object. Rebuilding a collider's fixtures between steps does not break a pair's contact.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

class b2World;
class b2Body;
class b2Fixture;
struct b2FixtureDef;
class b2Joint;
struct b2AABB;

namespace engine {

class Behaviour;
class Collider2D;
class HingeJoint2D;
class Particle2D;
class Rigidbody2D;

constexpr int kLayerCount = 32;
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;

struct ContactPoint2D {
    Vec2 point;   // world position of the contact
    Vec2 normal;  // from this body toward the other
};

// What a behaviour is told about a collision. `collider`, `gameObject` and `rigidbody` are
// the OTHER side; `otherCollider` is this side's collider (the names keep their usual meaning).
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    std::vector<ContactPoint2D> contacts;  // empty for Exit
    // Velocity of the other side relative to this one at the first contact point, measured
    // before the step's solver ran (for Enter); current velocities for Stay and Exit.
    Vec2 relativeVelocity;
};

// A 2D affine map (x' = a x + b y + tx, y' = c x + d y + ty).
struct ShapeAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return Vec2{a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    bool NearlyEquals(const ShapeAffine& o) const;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Layers: names are global to the world; unnamed layers have the empty name. Layers 0
    // "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" start named.
    void SetLayerName(int layer, const std::string& name);
    int NameToLayer(const std::string& name) const;   // -1 when no layer has that name
    const std::string& LayerToName(int layer) const;  // empty for unnamed or out of range
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    Vec2 gravity() const;  // default (0, -9.81)
    void SetGravity(Vec2 g);

    // Advances the world by dt seconds and gathers callbacks (delivered by DeliverEvents).
    void Step(float dt);
    // Calls the collision and trigger hooks of behaviours on both sides, in contact order.
    // Events that name a collider destroyed since the step are dropped.
    void DeliverEvents();
    int pendingEvents() const;

    // Applies transform changes made by code to bodies and fixtures now. Step, the queries
    // and Collider2D::bounds do it themselves, so a piece placed this frame is found at once.
    void SyncTransforms();
    // Lets Box2D pair up the proxies created since the last step without advancing time.
    // Box2D scans its list of new proxies for every fixture destroyed before the next step,
    // so building a level of hundreds of fixtures and then reshaping many of them is
    // quadratic unless that list is emptied in between.
    void FlushPairs();

    // Queries; polygons are solid (a circle wholly inside one finds it). Each collider is
    // reported once, in no particular order. Inactive and disabled colliders, and colliders
    // of non-simulated bodies, are not found; triggers are.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, LayerMask mask) const;
    std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg,
                                           LayerMask mask) const;
    // Everything touched by a circle of `radius` moved from `origin` along `direction`
    // (normalised here) over `distance`; the start position counts.
    std::vector<Collider2D*> CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                           float distance, LayerMask mask) const;
    // Everything overlapping the axis-aligned box [min, max].
    std::vector<Collider2D*> OverlapAreaAll(Vec2 min, Vec2 max, LayerMask mask) const;

    b2World* raw() { return world_.get(); }
    int bodyCount() const;  // bodies made for components (the hinge's world anchor excluded)
    int fixtureCount() const;
    long droppedParts() const { return droppedParts_; }

    // Internal bookkeeping for components.
    void Register(Rigidbody2D* rb);
    void Unregister(Rigidbody2D* rb);
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);  // also drops every pending event and pair naming c
    void Register(HingeJoint2D* h);
    void Unregister(HingeJoint2D* h);
    void Register(Particle2D* p);
    void Unregister(Particle2D* p);  // also drops its pending events
    int particleCount() const;
    // A particle's touch, delivered with the world's other events.
    void QueueParticleHit(Particle2D* p, Collider2D* c, Vec2 relativeVelocity,
                          ContactPoint2D point);
    void CountDropped(int n) { droppedParts_ += n; }
    bool ShouldCollideLayers(int a, int b) const;
    bool locked() const;
    // Runs fn now, or right after the current step when Box2D is locked; `owner` lets a
    // component that goes away cancel what it left queued.
    void RunUnlocked(const void* owner, std::function<void()> fn);
    // The static body that world-anchored joints hang on.
    b2Body* groundBody();
    // Refreshes contact filtering of every fixture (after a change of the layer matrix).
    void RefilterAll();
    // Wakes the bodies in contact with `body` (with its fixture `only` when given). Box2D
    // wakes them when a touching contact is destroyed, but not when a static body is moved:
    // a sleeping body would stay in the air.
    static void WakeTouching(b2Body* body, const b2Fixture* only = nullptr);
    // Wakes every dynamic body with a fixture whose bounds overlap the axis-aligned box
    // [min, max]. Box2D wakes a sleeping body when a touching contact goes, but a contact made
    // while the body slept is never evaluated: losing what holds it up would leave it hanging.
    void WakeBodiesIn(Vec2 min, Vec2 max);

  private:
    struct Impl;
    void SyncAfterStep();
    void StepParticles(float dt);
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Impl> impl_;
    long droppedParts_ = 0;
};

class Rigidbody2D : public Component {
  public:
    enum class BodyType { Dynamic, Kinematic, Static };
    Rigidbody2D();
    ~Rigidbody2D() override;

    BodyType bodyType() const { return type_; }
    // Switching keeps position and velocity (a kinematic body keeps moving at its velocity;
    // a static one stops).
    void SetBodyType(BodyType t);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    bool simulated() const { return simulated_; }
    // A body that is not simulated takes no part in collisions, callbacks or queries.
    void SetSimulated(bool on);

    // kg: the mass set by SetMass, else the colliders' area times density.
    float mass() const;
    // Sets the mass (kg) keeping the shape's centre; 0 means "from the colliders' density".
    void SetMass(float kg);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    void SetLinearDamping(float d);
    void SetAngularDamping(float d);
    void SetFixedRotation(bool on);
    void SetBullet(bool on);

    Vec2 velocity() const;  // world units per second
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSec);
    void AddForce(Vec2 force);      // newtons, for the next step only
    void AddImpulse(Vec2 impulse);  // at the centre of mass; N*s
    void AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);
    void WakeUp();
    bool IsAwake() const;
    // Whether the body touches some solid collider and every one it touches is on a layer of
    // `mask`.
    bool TouchesOnly(LayerMask mask) const;
    Vec2 position() const;   // body origin, world units
    float rotation() const;  // degrees

    // Everything a step reads of the body itself, as Box2D holds it (angle in radians,
    // angular velocity in radians per second), so that putting it back is exact.
    struct State {
        Vec2 position;
        float angle = 0;
        Vec2 velocity;
        float angularVelocity = 0;
        bool awake = true;
        bool simulated = true;
        BodyType type = BodyType::Dynamic;
    };
    State SaveState() const;
    // Puts the body back to `s` at once (not deferred: call between steps) and moves the
    // transform with it; a body not yet made takes the pose from its transform as usual.
    void RestoreState(const State& s);

    b2Body* body() const { return body_; }

    // Internal.
    b2Body* EnsureBody();
    void DestroyBody();
    // Teleports the body when its transform was changed by code; true when it did.
    bool SyncFromTransform();
    // Writes the pose of a moving body to its transform.
    void WriteToTransform();
    void ApplyMass();
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    const std::vector<Collider2D*>& colliders() const { return colliders_; }
    bool destroying() const { return destroying_; }

  protected:
    void InternalAwake() override;
    void InternalEnable() override;
    void InternalDisable() override;
    void InternalDestroy() override;

  private:
    PhysicsWorld* world() const;
    bool Deferred(std::function<void()> fn);
    void ClaimColliders(GameObject* obj);
    b2Body* body_ = nullptr;
    BodyType type_ = BodyType::Dynamic;
    bool simulated_ = true;
    bool destroying_ = false;
    float mass_ = 0;
    float gravityScale_ = 1;
    float linearDamping_ = 0;
    float angularDamping_ = 0.05f;
    bool fixedRotation_ = false;
    bool bullet_ = false;
    Vec2 pendingVelocity_;
    float pendingAngular_ = 0;  // degrees per second
    unsigned syncedVersion_ = 0;
    // The pose last exchanged with the transform, as the body holds it and as the transform
    // reads it back (the two differ by rounding; comparing like with like avoids false moves).
    Vec2 bodyPos_;
    float bodyAngle_ = 0;  // radians
    Vec2 writtenPos_;
    float writtenDeg_ = 0;
    std::vector<Collider2D*> colliders_;
};

class Collider2D : public Component {
  public:
    Collider2D();
    ~Collider2D() override;
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool on);
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);
    float density() const { return density_; }  // kg per square world unit
    void SetDensity(float d);
    // The body this collider's fixtures belong to (null for a collider with an implicit body).
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    // World-space bounding box of the fixtures, after applying transform changes made by code
    // (min, max); a collider without fixtures gives both zero.
    std::pair<Vec2, Vec2> bounds() const;
    int fixtureCount() const { return static_cast<int>(fixtures_.size()); }
    bool hasFixtures() const { return !fixtures_.empty(); }

    // Internal.
    // Recreates the fixtures from LocalParts with the current transforms.
    void BuildFixtures();
    void DestroyFixtures();
    // The fixtures' polygons as Box2D holds them (body space) and the map they were made under:
    // enough to make the same fixtures again without decomposing and checking the parts anew.
    struct BuiltFixtures {
        ShapeAffine matrix;
        int dropped = 0;            // parts the build gave up
        bool polygonsOnly = false;  // false: none, or some were circles; nothing kept
        std::vector<std::vector<Vec2>> polygons;
    };
    void SaveFixtures(BuiltFixtures* out) const;
    // Makes the fixtures of `kept` in place of the current ones when the collider sits on its
    // body as it did then; false (nothing changed) when it does not or the world is stepping.
    bool RestoreFixtures(const BuiltFixtures& kept);
    // Joins the right body (the nearest Rigidbody2D above, else a static body of its own).
    void Attach();
    void Detach();
    // Attach() when the body this collider belongs to is no longer the one it is on.
    void Reattach();
    // Follows a change of transform, layer or parent made by code since the last step.
    void SyncFromTransform();
    void MarkSynced();
    void ForgetFixture(b2Fixture* f);
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    b2Body* ownBody() const { return ownBody_; }
    uint32_t id() const { return id_; }
    // Behaviours that hear this collider's callbacks (its object's, then its body object's).
    const std::vector<Behaviour*>& Listeners();
    mutable uint32_t queryStamp = 0;

  protected:
    void InternalAwake() override;
    void InternalEnable() override;
    void InternalDisable() override;
    void InternalDestroy() override;
    // Shapes in the collider object's own coordinates (before scale); subclasses fill them.
    struct Part {
        std::vector<Vec2> points;  // convex polygon, or one point with radius > 0 for a circle
        float radius = 0;
    };
    virtual std::vector<Part> LocalParts() const = 0;
    // The one circle a collider made of a single circle has (as LocalParts would give it),
    // without building the list; false for every other shape.
    virtual bool SingleCircle(Vec2* /*center*/, float* /*radius*/) const { return false; }
    // Rebuilds the fixtures when the collider has any (shape settings changed).
    void MarkDirty();
    PhysicsWorld* world() const;

  private:
    bool Live() const;
    Rigidbody2D* FindRigidbody() const;
    b2Body* TargetBody() const;
    ShapeAffine RelativeToBody() const;
    void PlaceOwnBody();
    b2FixtureDef FixtureDef() const;
    // Follows a change of scale or offset by resizing the existing circle fixtures instead of
    // recreating them (which would churn the broadphase); false when the fixtures are not all
    // circles matching the parts one to one.
    bool ReshapeCirclesInPlace(const ShapeAffine& m);
    Rigidbody2D* rigidbody_ = nullptr;
    b2Body* ownBody_ = nullptr;  // implicit static body when there is no Rigidbody2D
    std::vector<b2Fixture*> fixtures_;
    bool trigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    float density_ = 1;
    bool registered_ = false;
    uint32_t id_ = 0;
    unsigned syncedVersion_ = 0;
    int builtLayer_ = 0;
    int builtDropped_ = 0;
    BuiltFixtures offFixtures_;  // what the fixtures were when the collider was switched off
    ShapeAffine builtMatrix_;
    std::vector<Behaviour*> listeners_;
    size_t listenerCounts_[2] = {static_cast<size_t>(-1), 0};
    const GameObject* listenerBodyObject_ = nullptr;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);

  protected:
    std::vector<Part> LocalParts() const override;
    bool SingleCircle(Vec2* center, float* radius) const override;

  private:
    float radius_ = 0.5f;
    Vec2 offset_;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);

  protected:
    std::vector<Part> LocalParts() const override;

  private:
    Vec2 size_{1, 1};
    Vec2 offset_;
};

// A (possibly concave) outline, made solid by splitting it into convex parts of at most
// 8 vertices. Points are in the object's own coordinates, any winding.
class PolygonCollider2D : public Collider2D {
  public:
    int pathCount() const { return static_cast<int>(paths_.size()); }
    const std::vector<Vec2>& GetPath(int i) const { return paths_.at(i); }
    // Replaces path i (growing the path count when needed). `triangles` (3 indices each, into
    // points) may give a ready triangulation; otherwise the outline is ear-clipped here.
    // Non-finite points are dropped (one error line).
    void SetPath(int i, std::vector<Vec2> points, const std::vector<int>* triangles = nullptr);
    void SetPathCount(int n);
    // Convex parts before scale and checks (fixtureCount() tells what reached Box2D).
    int convexPartCount() const;
    // Everything the collider built from its paths, to be put back as it was.
    struct Shape {
        std::vector<std::vector<Vec2>> paths;
        std::vector<std::vector<std::vector<Vec2>>> convex;
        BuiltFixtures fixtures;
    };
    void SaveShape(Shape* out) const;
    // Puts a saved shape back; its fixtures come from the kept polygons, which passed the
    // checks when they were made, unless the collider moved on its body since.
    void RestoreShape(const Shape& shape);

  protected:
    std::vector<Part> LocalParts() const override;

  private:
    void Decompose(int i, const std::vector<int>* triangles);
    std::vector<std::vector<Vec2>> paths_;
    std::vector<std::vector<std::vector<Vec2>>> convex_;  // per path
};

// A small round body for many short-lived things that only need to look physical (sand
// grains): it falls, bounces and rolls on the colliders of the layers its object's layer
// collides with, but it is no body in the Box2D world. Nothing it touches feels it, particles
// never meet one another, and queries do not find it. A step costs one broadphase query per
// particle instead of an island, a proxy and continuous collision of its own.
//
// The particle moves its object's world x, y and z-rotation (the object's z stays); code that
// moves the transform teleports it. Its radius follows the object's scale. A touch of a
// collider it was not touching at the previous step gives OnCollisionEnter2D to the
// behaviours on its object: `collider`, `gameObject` and `rigidbody` name what it hit,
// `otherCollider` is null, `relativeVelocity` is the other side's velocity relative to the
// particle before the hit and the one contact point's normal runs from the particle to it.
class Particle2D : public Component {
  public:
    ~Particle2D() override;
    float radius() const { return radius_; }  // at scale 1, world units
    void SetRadius(float r);
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);
    void SetAngularDamping(float d) { angularDamping_ = d; }
    void SetGravityScale(float s) { gravityScale_ = s; }

    Vec2 velocity() const { return velocity_; }  // world units per second
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSec);
    // Touching some collider after the last step.
    bool touching() const { return touchCount_ > 0; }

    // Internal: a step of dt seconds, in two halves so that the world can look up what a
    // group of neighbouring particles may touch with one query. BeginStep applies gravity and
    // gives the box the particle can reach this step (false: it does not move); FinishStep
    // moves it against `candidates`, solid fixtures of its layers that may overlap that box.
    bool BeginStep(PhysicsWorld& world, float dt, b2AABB* reach);
    void FinishStep(PhysicsWorld& world, float dt, const std::vector<b2Fixture*>& candidates);
    static constexpr int kMaxTouches = 4;

  protected:
    void InternalEnable() override;
    void InternalDisable() override;
    void InternalDestroy() override;

  private:
    PhysicsWorld* world() const;
    void ReadTransform();
    // Pushes the particle out of everything it overlaps and takes the bounce and friction of
    // each touch; fills `touches` with the colliders touched.
    void Resolve(PhysicsWorld& world, float radius, const std::vector<b2Fixture*>& candidates,
                 uint32_t* touches, int* count);
    bool registered_ = false;
    float radius_ = 0.5f;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    float angularDamping_ = 0.05f;
    float gravityScale_ = 1;
    Vec2 position_;
    float angle_ = 0;  // radians
    // What the step leaves as it found it: the world depth and the turn about the other axes.
    float depth_ = 0;
    Vec2 tilt_;
    Vec2 velocity_;
    float angular_ = 0;     // radians per second
    float stepRadius_ = 0;  // the radius at the object's scale, for the step under way
    unsigned writtenVersion_ = 0;
    bool placed_ = false;
    // Ids of the colliders touched after the last step.
    uint32_t touches_[kMaxTouches] = {};
    int touchCount_ = 0;
};

// A hinge between this object's Rigidbody2D and a connected body (or the world).
class HingeJoint2D : public Component {
  public:
    ~HingeJoint2D() override;
    // Anchor in this object's local coordinates.
    void SetAnchor(Vec2 local);
    Vec2 anchor() const { return anchor_; }
    // With no connected body, the anchor point in world coordinates; else in its local frame.
    void SetConnectedAnchor(Vec2 p);
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    // The connected body must outlive the joint or be destroyed with it; a destroyed one
    // leaves the joint hanging on the world.
    void SetConnectedBody(Rigidbody2D* rb);
    Rigidbody2D* connectedBody() const { return connected_; }
    // Limits of jointAngle(), degrees.
    void SetLimits(bool use, float minDeg = 0, float maxDeg = 0);
    void SetMotor(bool use, float speedDegPerSec = 0, float maxTorque = 0);
    // This body's turn relative to the connected one since the joint was made, degrees
    // (counterclockwise positive).
    float jointAngle() const;
    bool hasJoint() const { return joint_ != nullptr; }

    // Internal.
    void Rebuild();
    bool wantsJoint() const;
    void JointLost() { joint_ = nullptr; }
    void BodyGone(Rigidbody2D* rb);

  protected:
    void InternalEnable() override;
    void InternalDisable() override;
    void InternalDestroy() override;

  private:
    PhysicsWorld* world() const;
    void DestroyJoint();
    b2Joint* joint_ = nullptr;
    Rigidbody2D* connected_ = nullptr;
    bool registered_ = false;
    Vec2 anchor_;
    Vec2 connectedAnchor_;
    bool useLimits_ = false;
    float lower_ = 0, upper_ = 0;
    bool useMotor_ = false;
    float motorSpeed_ = 0, maxTorque_ = 0;
};

// The world of the current scene.
PhysicsWorld& Physics();

}  // namespace engine
