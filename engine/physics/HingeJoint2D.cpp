/*
 * Keeps one Box2D revolute joint in step with a component's settings. Rebuild is the centre: it
 * drops the old joint, brings both bodies up to their transforms and creates a new joint from the
 * stored fields. Enabling and the anchor and body setters lead there, while limits and motor are
 * changed on the live joint. A joint that could not be made stays null, and
 * PhysicsWorld::SyncTransforms tries again.
 */
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {

HingeJoint2D::~HingeJoint2D() {
    DestroyJoint();
    if (registered_)
        if (PhysicsWorld* w = world()) w->Unregister(this);
}

PhysicsWorld* HingeJoint2D::world() const {
    return gameObject_ && gameObject_->scene() ? &gameObject_->scene()->physics() : nullptr;
}

bool HingeJoint2D::wantsJoint() const {
    return awoken_ && enabled_ && !gameObject_->destroyed() && gameObject_->activeInHierarchy();
}

void HingeJoint2D::InternalEnable() {
    if (PhysicsWorld* w = world()) {
        w->Register(this);
        registered_ = true;
    }
    Rebuild();
}

// Does not unregister from the world, so BodyGone still reaches a disabled hinge.
void HingeJoint2D::InternalDisable() {
    DestroyJoint();
}

void HingeJoint2D::InternalDestroy() {
    DestroyJoint();
    if (registered_)
        if (PhysicsWorld* w = world()) w->Unregister(this);
    registered_ = false;
}

void HingeJoint2D::DestroyJoint() {
    if (!joint_) return;
    PhysicsWorld* w = world();
    if (w && !w->locked()) w->raw()->DestroyJoint(joint_);
    joint_ = nullptr;
}

void HingeJoint2D::BodyGone(Rigidbody2D* rb) {
    if (connected_ == rb) connected_ = nullptr;
}

void HingeJoint2D::Rebuild() {
    PhysicsWorld* w = world();
    if (!w) return;
    // Box2D cannot create or destroy joints inside a step, so the whole rebuild is queued and
    // reads the settings as they are then.
    if (w->locked()) {
        w->RunUnlocked(this, [this] { Rebuild(); });
        return;
    }
    DestroyJoint();
    if (!wantsJoint()) return;
    Rigidbody2D* rb = gameObject_->GetComponent<Rigidbody2D>();
    if (!rb) {
        Log::ErrorParts("HingeJoint2D on ", gameObject_->name(), ": no Rigidbody2D to hinge");
        return;
    }
    b2Body* body = rb->EnsureBody();
    // The local anchors and reference angle below are taken from the body poses, so both must
    // match their transforms first.
    rb->SyncFromTransform();
    if (connected_) connected_->SyncFromTransform();
    b2Body* other = connected_ ? connected_->EnsureBody() : w->groundBody();
    // Box2D asserts that a joint's two bodies differ.
    if (!body || !other || body == other) return;

    const Vec3 a = transform()->TransformPoint(ToVec3(anchor_));
    const Vec3 c = connected_ ? connected_->transform()->TransformPoint(ToVec3(connectedAnchor_))
                              : ToVec3(connectedAnchor_);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
        Log::ErrorParts("HingeJoint2D on ", gameObject_->name(), ": non-finite anchor");
        return;
    }
    // Body A is the connected side, so the joint angle is this body's turn.
    b2RevoluteJointDef def;
    def.bodyA = other;
    def.bodyB = body;
    def.localAnchorA = other->GetLocalPoint(b2Vec2(c.x, c.y));
    def.localAnchorB = body->GetLocalPoint(b2Vec2(a.x, a.y));
    // Makes the present pose angle zero: with this body at 90 degrees and the other at 30 the
    // reference is 60, so turning this one to 100 reads as 10. Each rebuild sets a new zero.
    def.referenceAngle = body->GetAngle() - other->GetAngle();
    def.enableLimit = useLimits_;
    def.lowerAngle = lower_ * kDegToRad;
    def.upperAngle = upper_ * kDegToRad;
    def.enableMotor = useMotor_;
    def.motorSpeed = motorSpeed_ * kDegToRad;
    def.maxMotorTorque = maxTorque_;
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = w->raw()->CreateJoint(&def);
}

void HingeJoint2D::SetAnchor(Vec2 local) {
    anchor_ = local;
    if (joint_) Rebuild();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 p) {
    connectedAnchor_ = p;
    if (joint_) Rebuild();
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* rb) {
    connected_ = rb;
    if (joint_) Rebuild();
}

// Bounds given in the wrong order are swapped, so 45 and -30 become -30 to 45. The live joint is
// changed in place, because a rebuild would shift the zero the limits count from.
void HingeJoint2D::SetLimits(bool use, float minDeg, float maxDeg) {
    if (!std::isfinite(minDeg) || !std::isfinite(maxDeg)) return;
    useLimits_ = use;
    lower_ = std::min(minDeg, maxDeg);
    upper_ = std::max(minDeg, maxDeg);
    if (!joint_) return;
    auto* j = static_cast<b2RevoluteJoint*>(joint_);
    j->SetLimits(lower_ * kDegToRad, upper_ * kDegToRad);
    j->EnableLimit(use);
}

void HingeJoint2D::SetMotor(bool use, float speedDegPerSec, float maxTorque) {
    if (!std::isfinite(speedDegPerSec) || !std::isfinite(maxTorque)) return;
    useMotor_ = use;
    motorSpeed_ = speedDegPerSec;
    maxTorque_ = std::max(maxTorque, 0.0f);
    if (!joint_) return;
    auto* j = static_cast<b2RevoluteJoint*>(joint_);
    j->SetMotorSpeed(motorSpeed_ * kDegToRad);
    j->SetMaxMotorTorque(maxTorque_);
    j->EnableMotor(use);
}

float HingeJoint2D::jointAngle() const {
    return joint_ ? static_cast<const b2RevoluteJoint*>(joint_)->GetJointAngle() * kRadToDeg : 0;
}

}  // namespace engine
