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
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Behaviour;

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
    std::vector<ContactPoint2D> contacts;
    // Velocity of the other side relative to this one at the first contact point, measured
    // before the step's solver ran (for Enter); current velocities for Stay and Exit.
    Vec2 relativeVelocity;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Layers: names are global to the world; unnamed layers have the empty name.
    void SetLayerName(int layer, const std::string& name);
    int NameToLayer(const std::string& name) const;  // -1 when no layer has that name
    const std::string& LayerToName(int layer) const;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    Vec2 gravity() const;
    void SetGravity(Vec2 g);

    // Advances the world by dt seconds and gathers callbacks (delivered by DeliverEvents).
    void Step(float dt);
    // Calls the collision and trigger hooks of behaviours on both sides, in contact order.
    void DeliverEvents();

    // Queries; polygons are solid (a circle wholly inside one finds it). Each collider is
    // reported once, in no particular order. Inactive and disabled colliders are not found.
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
    int bodyCount() const;
    int fixtureCount() const;
    long droppedParts() const { return droppedParts_; }

    // Internal bookkeeping for components.
    void Register(Rigidbody2D* rb);
    void Unregister(Rigidbody2D* rb);
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void CountDropped(int n) { droppedParts_ += n; }
    bool ShouldCollideLayers(int a, int b) const;

private:
    struct Impl;
    void SyncBeforeStep();
    void SyncAfterStep();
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
    // Switching keeps position and velocity (a kinematic body keeps moving at its velocity).
    void SetBodyType(BodyType t);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    float mass() const;
    // Sets the mass (kg) keeping the shape's centre; 0 means "from the colliders' density".
    void SetMass(float kg);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    void SetLinearDamping(float d);
    void SetAngularDamping(float d);
    void SetFixedRotation(bool on);
    void SetBullet(bool on);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSec);
    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);
    void AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);
    void WakeUp();
    bool IsAwake() const;
    Vec2 position() const;  // body origin, world units
    float rotation() const; // degrees

    b2Body* body() const { return body_; }
    // Internal.
    void EnsureBody();
    void DestroyBody();
    void SyncFromTransform(bool force);
    void WriteToTransform();
    unsigned syncedVersion = 0;

protected:
    void InternalAwake() override;
    void InternalEnable() override;
    void InternalDisable() override;
    void InternalDestroy() override;

private:
    void ApplyMass();
    b2Body* body_ = nullptr;
    BodyType type_ = BodyType::Dynamic;
    bool simulated_ = true;
    float mass_ = 0;
    float gravityScale_ = 1;
    float linearDamping_ = 0;
    float angularDamping_ = 0.05f;
    bool fixedRotation_ = false;
    bool bullet_ = false;
    Vec2 pendingVelocity_;
    float pendingAngular_ = 0;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool on);
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);
    float density() const { return density_; }
    void SetDensity(float d);
    // The body this collider's fixtures belong to (null for a collider with an implicit body).
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    // World-space bounding box of the current fixtures (min, max); empty collider: both zero.
    std::pair<Vec2, Vec2> bounds() const;
    int fixtureCount() const { return static_cast<int>(fixtures_.size()); }
    bool hasFixtures() const { return !fixtures_.empty(); }

    // Internal.
    virtual void BuildFixtures();
    void DestroyFixtures();
    bool NeedsRebuild() const;
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    b2Body* ownBody() const { return ownBody_; }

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
    void MarkDirty();

private:
    friend class Rigidbody2D;
    friend class PhysicsWorld;
    void Attach();
    Rigidbody2D* rigidbody_ = nullptr;
    b2Body* ownBody_ = nullptr;  // implicit static body when there is no Rigidbody2D
    std::vector<b2Fixture*> fixtures_;
    bool trigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    float density_ = 1;
    bool dirty_ = true;
    unsigned builtVersion_ = 0;
    Mat4 builtMatrix_;
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);

protected:
    std::vector<Part> LocalParts() const override;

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
    // Replaces path i. `triangles` (3 indices each, into points) may give a ready
    // triangulation; otherwise the outline is ear-clipped here.
    void SetPath(int i, std::vector<Vec2> points, const std::vector<int>* triangles = nullptr);
    void SetPathCount(int n);
    int convexPartCount() const { return static_cast<int>(convex_.size()); }

protected:
    std::vector<Part> LocalParts() const override;

private:
    void Decompose();
    std::vector<std::vector<Vec2>> paths_;
    std::vector<std::vector<int>> givenTriangles_;
    std::vector<std::vector<Vec2>> convex_;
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
    void SetConnectedBody(Rigidbody2D* rb);
    void SetLimits(bool use, float minDeg = 0, float maxDeg = 0);
    void SetMotor(bool use, float speedDegPerSec = 0, float maxTorque = 0);
    float jointAngle() const;  // degrees

    void Rebuild();

protected:
    void InternalEnable() override;
    void InternalDisable() override;
    void InternalDestroy() override;

private:
    void DestroyJoint();
    b2Joint* joint_ = nullptr;
    Rigidbody2D* connected_ = nullptr;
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
