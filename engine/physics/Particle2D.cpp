#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

// Below this closing speed a touch does not bounce (Box2D's own threshold).
constexpr float kRestitutionThreshold = 1.0f;
// A substep moves at most this share of the radius, so a fast particle cannot pass through
// a thin piece between two steps.
constexpr float kMaxMoveShare = 0.5f;
constexpr int kMaxSubsteps = 32;

struct Touch {
    b2Vec2 normal;  // from the fixture toward the particle
    b2Vec2 point;
    float separation;
};

// The touch of a circle at `at` with fixture f, if any.
bool TouchOf(b2Fixture* f, const b2CircleShape& circle, const b2Transform& at, Touch* out) {
    b2Manifold m;
    const b2Transform& xf = f->GetBody()->GetTransform();
    switch (f->GetType()) {
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(&m, static_cast<b2PolygonShape*>(f->GetShape()), xf, &circle,
                                      at);
            break;
        case b2Shape::e_circle:
            b2CollideCircles(&m, static_cast<b2CircleShape*>(f->GetShape()), xf, &circle, at);
            break;
        case b2Shape::e_edge:
            b2CollideEdgeAndCircle(&m, static_cast<b2EdgeShape*>(f->GetShape()), xf, &circle, at);
            break;
        default:
            return false;
    }
    if (m.pointCount == 0) return false;
    b2WorldManifold wm;
    wm.Initialize(&m, xf, f->GetShape()->m_radius, at, circle.m_radius);
    if (!std::isfinite(wm.normal.x) || !std::isfinite(wm.normal.y) ||
        !std::isfinite(wm.separations[0]))
        return false;
    *out = Touch{wm.normal, wm.points[0], wm.separations[0]};
    return true;
}

}  // namespace

Particle2D::~Particle2D() {
    if (registered_)
        if (PhysicsWorld* w = world()) w->Unregister(this);
}

PhysicsWorld* Particle2D::world() const {
    return gameObject_ && gameObject_->scene() ? &gameObject_->scene()->physics() : nullptr;
}

void Particle2D::InternalEnable() {
    PhysicsWorld* w = world();
    if (!w) return;
    w->Register(this);
    registered_ = true;
    placed_ = false;  // the transform may have moved while the particle was off
    touchCount_ = 0;
}

void Particle2D::InternalDisable() {
    if (registered_)
        if (PhysicsWorld* w = world()) w->Unregister(this);
    registered_ = false;
}

void Particle2D::InternalDestroy() {
    InternalDisable();
}

void Particle2D::SetRadius(float r) {
    if (std::isfinite(r) && r > 0) radius_ = r;
}

void Particle2D::SetFriction(float f) {
    if (std::isfinite(f)) friction_ = std::max(0.0f, f);
}

void Particle2D::SetBounciness(float b) {
    if (std::isfinite(b)) bounciness_ = std::clamp(b, 0.0f, 1.0f);
}

void Particle2D::SetVelocity(Vec2 v) {
    if (Finite(v)) velocity_ = v;
}

float Particle2D::angularVelocity() const {
    return angular_ * kRadToDeg;
}

void Particle2D::SetAngularVelocity(float degPerSec) {
    if (std::isfinite(degPerSec)) angular_ = degPerSec * kDegToRad;
}

void Particle2D::ReadTransform() {
    const Vec3 p = transform()->position();
    position_ = Vec2{p.x, p.y};
    depth_ = p.z;
    const Vec3 e = transform()->eulerAngles();
    angle_ = e.z * kDegToRad;
    tilt_ = Vec2{e.x, e.y};
    placed_ = true;
}

void Particle2D::Resolve(PhysicsWorld& world, float radius,
                         const std::vector<b2Fixture*>& candidates, uint32_t* touches, int* count) {
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p.SetZero();
    for (b2Fixture* f : candidates) {
        b2Transform at;
        at.Set(b2Vec2(position_.x, position_.y), 0);
        Touch t;
        if (!TouchOf(f, circle, at, &t)) continue;
        auto* collider = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        const Vec2 n{t.normal.x, t.normal.y};
        if (t.separation < 0) position_ = position_ + n * -t.separation;
        const b2Vec2 ov = f->GetBody()->GetLinearVelocityFromWorldPoint(t.point);
        const Vec2 otherVelocity{ov.x, ov.y};
        const Vec2 rel = velocity_ - otherVelocity;
        const float vn = rel.x * n.x + rel.y * n.y;
        // A new touch is told with the velocities before it bounced.
        const uint32_t id = collider->id();
        bool known = false;
        for (int k = 0; k < *count; ++k) known = known || touches[k] == id;
        if (!known && *count < kMaxTouches) {
            touches[(*count)++] = id;
            bool before = false;
            for (int k = 0; k < touchCount_; ++k) before = before || touches_[k] == id;
            if (!before)
                world.QueueParticleHit(this, collider, otherVelocity - velocity_,
                                       ContactPoint2D{Vec2{t.point.x, t.point.y}, n * -1.0f});
        }
        if (vn >= 0) continue;  // already leaving
        const float e =
            -vn > kRestitutionThreshold ? std::max(bounciness_, collider->bounciness()) : 0.0f;
        const float jn = -vn;  // normal impulse per unit mass, without the bounce
        velocity_ = velocity_ + n * ((1 + e) * jn);
        // Friction at the contact point turns the particle as a solid disc: cancelling a slip
        // s takes an impulse of s / 3 per unit mass, a third of it in the spin.
        const Vec2 tangent{-n.y, n.x};
        const Vec2 relNow = velocity_ - otherVelocity;
        const float slip = relNow.x * tangent.x + relNow.y * tangent.y - angular_ * radius;
        const float mu = std::sqrt(friction_ * collider->friction());
        const float jt = std::clamp(-slip / 3.0f, -mu * jn, mu * jn);
        velocity_ = velocity_ + tangent * jt;
        angular_ -= 2.0f * jt / radius;
    }
}

bool Particle2D::BeginStep(PhysicsWorld& world, float dt, b2AABB* reach) {
    Transform* t = transform();
    if (!placed_ || t->placementVersion() != writtenVersion_) ReadTransform();
    const Vec3 scale = t->lossyScale();
    stepRadius_ = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!(stepRadius_ > 0) || !std::isfinite(stepRadius_) || !(dt > 0)) return false;
    velocity_ = velocity_ + world.gravity() * (gravityScale_ * dt);
    angular_ *= 1.0f / (1.0f + dt * angularDamping_);
    // The box the particle would sweep without touching anything; a bounce sends it back the
    // way it came, so it stays about inside.
    const b2Vec2 from(position_.x, position_.y);
    const b2Vec2 to(position_.x + velocity_.x * dt, position_.y + velocity_.y * dt);
    reach->lowerBound = b2Min(from, to) - b2Vec2(stepRadius_, stepRadius_);
    reach->upperBound = b2Max(from, to) + b2Vec2(stepRadius_, stepRadius_);
    return true;
}

void Particle2D::FinishStep(PhysicsWorld& world, float dt,
                            const std::vector<b2Fixture*>& candidates) {
    const float radius = stepRadius_;
    uint32_t touches[kMaxTouches];
    int count = 0;
    if (candidates.empty()) {
        // Nothing within reach: the substeps would only add up to one free flight.
        position_ = position_ + velocity_ * dt;
        angle_ += angular_ * dt;
    } else {
        const float travel = std::hypot(velocity_.x, velocity_.y) * dt;
        const int substeps = std::clamp(
            static_cast<int>(std::ceil(travel / (kMaxMoveShare * radius))), 1, kMaxSubsteps);
        const float h = dt / static_cast<float>(substeps);
        for (int i = 0; i < substeps; ++i) {
            position_ = position_ + velocity_ * h;
            angle_ += angular_ * h;
            Resolve(world, radius, candidates, touches, &count);
        }
    }
    Transform* t = transform();
    if (!Finite(position_) || !Finite(velocity_) || !std::isfinite(angle_)) {
        // Nothing sane to continue from: stay where the transform says, at rest.
        velocity_ = Vec2{};
        angular_ = 0;
        ReadTransform();
        return;
    }
    std::copy(touches, touches + count, touches_);
    touchCount_ = count;
    // Nothing has moved the transform since BeginStep read it (or since the last step wrote
    // it, when that was the latest change).
    t->SetPosition(Vec3{position_.x, position_.y, depth_});
    // Kept within one turn either way; a grain turns a few times in its life.
    if (std::fabs(angle_) > kPi) angle_ -= 2.0f * kPi * std::round(angle_ / (2.0f * kPi));
    t->SetEulerAngles(Vec3{tilt_.x, tilt_.y, angle_ * kRadToDeg});
    writtenVersion_ = t->placementVersion();
}

}  // namespace engine
