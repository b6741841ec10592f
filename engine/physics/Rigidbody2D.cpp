/*
 * Couples a scene object to a Box2D body. EnsureBody builds the body from cached settings; until
 * then setters only store their values, afterwards they forward them too. The pose travels both
 * ways: SyncFromTransform pushes outside moves into the body and WriteToTransform copies simulated
 * motion back, with the last poses and transform version remembered so that neither mistakes the
 * other's result for a new move. Several lifecycle calls and setters pass through Deferred, which
 * queues them while the world is locked. ApplyMass replaces Box2D's own mass figures with ones
 * summed from collider densities.
 */
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

b2BodyType ToB2(Rigidbody2D::BodyType t) {
    switch (t) {
        case Rigidbody2D::BodyType::Dynamic:
            return b2_dynamicBody;
        case Rigidbody2D::BodyType::Kinematic:
            return b2_kinematicBody;
        case Rigidbody2D::BodyType::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

// Mass properties of the body's fixtures from their colliders' densities, in double so that
// the inertia about the centre survives the subtraction.
struct MassSum {
    // mx and my are mass times centre, summed over the fixtures, so dividing them by mass gives
    // the common centre.
    double mass = 0, mx = 0, my = 0, inertia = 0;  // inertia about the body origin

    void Add(const b2Fixture* f) {
        const auto* c =
            reinterpret_cast<const Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
        const double density = c ? c->density() : 0;
        // Written as a negated test so that a NaN density is skipped as well as zero and negative
        // ones.
        if (!(density > 0)) return;
        // Circles use the disc inertia m * r * r / 2 plus m times the squared distance to the body
        // origin. Density 1 and radius 1 at (2, 0) give mass pi and inertia 4.5 * pi. Shapes other
        // than circles and polygons add no mass.
        if (f->GetType() == b2Shape::e_circle) {
            const auto* s = static_cast<const b2CircleShape*>(f->GetShape());
            const double r = s->m_radius, m = density * b2_pi * r * r;
            mass += m;
            mx += m * s->m_p.x;
            my += m * s->m_p.y;
            inertia +=
                m * (0.5 * r * r + double(s->m_p.x) * s->m_p.x + double(s->m_p.y) * s->m_p.y);
        } else if (f->GetType() == b2Shape::e_polygon) {
            AddPolygon(*static_cast<const b2PolygonShape*>(f->GetShape()), density);
        }
    }

    void AddPolygon(const b2PolygonShape& s, double density) {
        // Splits the polygon into triangles that fan out from its first vertex, and measures from
        // that vertex so a shape far from the origin doesn't lose precision. A unit square of
        // density 1 gets area 1 and I = 2/3 about its corner, hence 2/3 - 1/2 = 1/6 about its
        // centre.
        const double sx = s.m_vertices[0].x, sy = s.m_vertices[0].y;
        double area = 0, cx = 0, cy = 0, I = 0;
        for (int i = 0; i < s.m_count; ++i) {
            const b2Vec2 p1 = s.m_vertices[i], p2 = s.m_vertices[(i + 1) % s.m_count];
            const double ex1 = p1.x - sx, ey1 = p1.y - sy, ex2 = p2.x - sx, ey2 = p2.y - sy;
            const double D = ex1 * ey2 - ey1 * ex2;
            area += 0.5 * D;
            cx += 0.5 * D * (ex1 + ex2) / 3.0;
            cy += 0.5 * D * (ey1 + ey2) / 3.0;
            I += (0.25 / 3.0 * D) *
                 (ex1 * ex1 + ex2 * ex1 + ex2 * ex2 + ey1 * ey1 + ey2 * ey1 + ey2 * ey2);
        }
        // Must come before the divisions: a degenerate or clockwise outline has no positive area
        // and is left out.
        if (!(area > 0)) return;
        cx /= area;
        cy /= area;
        const double m = density * area;
        // The parallel axis theorem is used twice: here to move the inertia from the first vertex
        // to the centroid, and below to move it on to the body origin, where the fixtures' values
        // can be added up.
        const double centred = density * I - m * (cx * cx + cy * cy);
        const double ox = cx + sx, oy = cy + sy;
        mass += m;
        mx += m * ox;
        my += m * oy;
        inertia += centred + m * (ox * ox + oy * oy);
    }
};

}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    DestroyBody();
}

PhysicsWorld* Rigidbody2D::world() const {
    return gameObject_ && gameObject_->scene() ? &gameObject_->scene()->physics() : nullptr;
}

// True means the call was queued and the caller must return at once; the callback then enters the
// same method again. False means go ahead now, which includes having no world at all.
bool Rigidbody2D::Deferred(std::function<void()> fn) {
    PhysicsWorld* w = world();
    if (!w || !w->locked()) return false;
    w->RunUnlocked(this, std::move(fn));
    return true;
}

void Rigidbody2D::InternalAwake() {
    EnsureBody();
}

void Rigidbody2D::InternalEnable() {
    if (Deferred([this] { InternalEnable(); })) return;
    if (!EnsureBody()) return;
    // The body may have been created while the object was inactive, with enabled false, so the
    // flag is set again here.
    body_->SetEnabled(simulated_);
    ClaimColliders(gameObject_);
}

void Rigidbody2D::InternalDisable() {
    if (Deferred([this] { InternalDisable(); })) return;
    if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::InternalDestroy() {
    DestroyBody();
}

// Has every collider on this object and below it look for its body again, stopping at children
// that have a live Rigidbody2D. A child whose body is being destroyed is walked through like a
// plain object.
void Rigidbody2D::ClaimColliders(GameObject* obj) {
    for (auto& comp : obj->components())
        if (auto c = dynamic_cast<Collider2D*>(comp.get())) c->Reattach();
    for (Transform* ch : obj->transform()->children()) {
        GameObject* child = ch->gameObject();
        Rigidbody2D* own = child->GetComponent<Rigidbody2D>();
        if (own && !own->destroying()) continue;  // that subtree belongs to its own body
        ClaimColliders(child);
    }
}

b2Body* Rigidbody2D::EnsureBody() {
    // Once DestroyBody has begun no new body is made, so colliders detaching or attaching
    // meanwhile can't bring one back.
    if (body_ || destroying_) return body_;
    PhysicsWorld* w = world();
    // Box2D can't create bodies during a step, so callers must be ready for null.
    if (!w || w->locked()) return nullptr;
    Transform* t = transform();
    Vec3 p = t->position();
    float angle = t->eulerAngles().z * kDegToRad;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Log::ErrorParts("Rigidbody2D on ", gameObject_->name(),
                        ": non-finite pose, body at origin");
        p = Vec3{};
        angle = 0;
    }
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position.Set(p.x, p.y);
    def.angle = angle;
    def.linearVelocity.Set(pendingVelocity_.x, pendingVelocity_.y);
    def.angularVelocity = pendingAngular_ * kDegToRad;
    def.linearDamping = linearDamping_;
    def.angularDamping = angularDamping_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = fixedRotation_;
    def.bullet = bullet_;
    def.enabled = simulated_ && enabled_ && gameObject_->activeInHierarchy();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = w->raw()->CreateBody(&def);
    // Both sides are read back as baselines: the body's pose for WriteToTransform, the transform's
    // pose and version for SyncFromTransform. The comparisons are exact, so they need the values
    // as stored, not as requested.
    bodyPos_ = Vec2{body_->GetPosition().x, body_->GetPosition().y};
    bodyAngle_ = body_->GetAngle();
    writtenPos_ = ToVec2(t->position());
    writtenDeg_ = t->eulerAngles().z;
    syncedVersion_ = t->version();
    w->Register(this);
    ApplyMass();
    return body_;
}

void Rigidbody2D::DestroyBody() {
    if (destroying_) return;
    // Set first, so that InternalDestroy followed by the destructor tears down only once.
    destroying_ = true;
    // A copy, because colliders_ is emptied before the last loop, which still needs the list.
    const std::vector<Collider2D*> mine = colliders_;
    // Box2D frees a body's fixtures along with the body, so the colliders have to let go before
    // that.
    for (Collider2D* c : mine) c->Detach();
    colliders_.clear();
    PhysicsWorld* w = world();
    if (body_ && w) {
        if (w->locked()) {
            Log::ErrorParts("Rigidbody2D on ", gameObject_->name(), ": destroyed during a step");
        } else {
            w->raw()->DestroyBody(body_);
        }
    }
    body_ = nullptr;
    if (w) w->Unregister(this);
    // Colliders that live on fall back to the next body above or a static body of their own.
    for (Collider2D* c : mine) c->Attach();
}

// Returns true only if the body was moved in this call. The version is a cheap first test; the
// pose comparison then filters out changes that don't concern the body, such as a move in z alone.
bool Rigidbody2D::SyncFromTransform() {
    if (!body_) return false;
    Transform* t = transform();
    const unsigned v = t->version();
    if (v == syncedVersion_) return false;
    // Stored before the finite check, so a bad pose is logged once per transform change, not on
    // every call.
    syncedVersion_ = v;
    const Vec3 p = t->position();
    const float deg = t->eulerAngles().z;
    if (p.x == writtenPos_.x && p.y == writtenPos_.y && deg == writtenDeg_) return false;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(deg)) {
        Log::ErrorParts("Rigidbody2D on ", gameObject_->name(), ": non-finite pose ignored");
        return false;
    }
    if (Deferred([this] {
            // The version was already recorded above, so without this reset the queued call would
            // leave at the version test.
            syncedVersion_ = 0;
            SyncFromTransform();
        }))
        return false;
    body_->SetTransform(b2Vec2(p.x, p.y), deg * kDegToRad);
    body_->SetAwake(true);
    bodyPos_ = Vec2{body_->GetPosition().x, body_->GetPosition().y};
    bodyAngle_ = body_->GetAngle();
    writtenPos_ = Vec2{p.x, p.y};
    writtenDeg_ = deg;
    return true;
}

void Rigidbody2D::WriteToTransform() {
    if (!body_ || body_->GetType() == b2_staticBody || !body_->IsEnabled()) return;
    const b2Vec2 p = body_->GetPosition();
    const float angle = body_->GetAngle();
    // A body that hasn't moved, for instance one asleep, leaves its transform untouched.
    if (p.x == bodyPos_.x && p.y == bodyPos_.y && angle == bodyAngle_) return;
    bodyPos_ = Vec2{p.x, p.y};
    bodyAngle_ = angle;
    Transform* t = transform();
    // The simulation knows only x, y and the z angle; depth and the other two angles are carried
    // over from the transform.
    t->SetPosition(Vec3{p.x, p.y, t->position().z});
    const Vec3 e = t->eulerAngles();
    t->SetEulerAngles(Vec3{e.x, e.y, angle * kRadToDeg});
    // Read back because the transform may return slightly different numbers than it was given, and
    // SyncFromTransform would take the difference for an outside move.
    writtenPos_ = ToVec2(t->position());
    writtenDeg_ = t->eulerAngles().z;
    syncedVersion_ = t->version();
    for (Collider2D* c : colliders_) c->MarkSynced();
}

void Rigidbody2D::ApplyMass() {
    // Box2D ignores mass data on bodies that aren't dynamic.
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    if (Deferred([this] { ApplyMass(); })) return;
    MassSum sum;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) sum.Add(f);
    double m = sum.mass, cx = 0, cy = 0, centred = 0;
    if (m > 0) {
        cx = sum.mx / m;
        cy = sum.my / m;
        centred = sum.inertia - m * (cx * cx + cy * cy);
    }
    // An explicit mass keeps the centre and scales the inertia in proportion: fixtures of 2 kg
    // with inertia 3 and mass_ 6 give inertia 9. With mass_ at 0 the density sum stands.
    if (mass_ > 0) {
        centred = m > 0 ? centred * (mass_ / m) : 0;
        m = mass_;
    }
    b2MassData md;
    // Without an explicit mass or any dense fixture the body weighs 1 kg.
    md.mass = m > 0 ? static_cast<float>(m) : 1.0f;
    md.center.Set(static_cast<float>(cx), static_cast<float>(cy));
    md.I = 0;
    if (centred > 0) {
        // Box2D recentres I in float and asserts that the result stays positive.
        const float shift = md.mass * b2Dot(md.center, md.center);
        // Box2D wants the inertia about the body origin and subtracts the shift again itself.
        md.I = static_cast<float>(centred) + shift;
        for (int i = 0; i < 64 && !(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f); ++i)
            md.I = std::nextafter(md.I, INFINITY);
        if (!(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) md.I = 0;
    }
    body_->SetMassData(&md);
}

void Rigidbody2D::AddCollider(Collider2D* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end())
        colliders_.push_back(c);
}

void Rigidbody2D::RemoveCollider(Collider2D* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void Rigidbody2D::SetBodyType(BodyType t) {
    if (Deferred([this, t] { SetBodyType(t); })) return;
    type_ = t;
    if (!body_) return;
    body_->SetType(ToB2(t));
    // SetType makes Box2D recompute the mass from its own fixture densities, so ours has to be
    // applied again.
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool on) {
    if (Deferred([this, on] { SetSimulated(on); })) return;
    simulated_ = on;
    // On a disabled or inactive object only the flag changes; InternalEnable applies it later.
    if (body_ && enabled_ && gameObject_->activeInHierarchy()) body_->SetEnabled(on);
}

// Box2D reports 0 for static and kinematic bodies, so for those the explicit mass or the density
// sum is returned. With neither a body nor an explicit mass the result is 0.
float Rigidbody2D::mass() const {
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    if (mass_ > 0) return mass_;
    MassSum sum;
    if (body_)
        for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) sum.Add(f);
    return static_cast<float>(sum.mass);
}

// Zero is valid and returns the body to the mass from its densities.
void Rigidbody2D::SetMass(float kg) {
    if (!std::isfinite(kg) || kg < 0) {
        Log::ErrorParts("Rigidbody2D on ", gameObject_->name(), ": bad mass ", kg);
        return;
    }
    mass_ = kg;
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float s) {
    if (!std::isfinite(s)) return;
    gravityScale_ = s;
    if (body_) body_->SetGravityScale(s);
}

void Rigidbody2D::SetLinearDamping(float d) {
    if (!std::isfinite(d)) return;
    // Negative damping is raised to 0, as Box2D asserts on it when a body is created.
    linearDamping_ = std::max(d, 0.0f);
    if (body_) body_->SetLinearDamping(linearDamping_);
}

void Rigidbody2D::SetAngularDamping(float d) {
    if (!std::isfinite(d)) return;
    angularDamping_ = std::max(d, 0.0f);
    if (body_) body_->SetAngularDamping(angularDamping_);
}

void Rigidbody2D::SetFixedRotation(bool on) {
    if (Deferred([this, on] { SetFixedRotation(on); })) return;
    fixedRotation_ = on;
    if (!body_) return;
    body_->SetFixedRotation(on);
    // SetFixedRotation also resets Box2D's mass data, so it is followed by ApplyMass.
    ApplyMass();
}

void Rigidbody2D::SetBullet(bool on) {
    bullet_ = on;
    if (body_) body_->SetBullet(on);
}

Vec2 Rigidbody2D::velocity() const {
    return body_ ? Vec2{body_->GetLinearVelocity().x, body_->GetLinearVelocity().y}
                 : pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!Finite(v)) {
        Log::ErrorParts("Rigidbody2D on ", gameObject_->name(), ": non-finite velocity ignored");
        return;
    }
    // Kept even when a body exists, but read only while there is none, as the starting velocity in
    // EnsureBody.
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngular_;
}

void Rigidbody2D::SetAngularVelocity(float degPerSec) {
    if (!std::isfinite(degPerSec)) return;
    pendingAngular_ = degPerSec;
    if (body_) body_->SetAngularVelocity(degPerSec * kDegToRad);
}

// Unlike a velocity, a force or impulse given before the body exists is dropped, not held back.
// The true argument wakes a sleeping body.
void Rigidbody2D::AddForce(Vec2 force) {
    if (body_ && Finite(force)) body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (body_ && Finite(impulse))
        body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

void Rigidbody2D::AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint) {
    if (body_ && Finite(impulse) && Finite(worldPoint))
        body_->ApplyLinearImpulse(b2Vec2(impulse.x, impulse.y), b2Vec2(worldPoint.x, worldPoint.y),
                                  true);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

// True needs at least one solid touching contact, and all of them on layers in the mask. With mask
// 4 (layer 2), resting on layer 2 alone gives true; also touching layer 3 tests 4 & 8 and gives
// false. Sensors are skipped, and a fixture without a collider counts as outside the mask.
bool Rigidbody2D::TouchesOnly(LayerMask mask) const {
    if (!body_) return false;
    bool any = false;
    for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            continue;
        // This body can be on either side of a contact, so the other fixture is found by comparing
        // bodies.
        b2Fixture* other =
            c->GetFixtureA()->GetBody() == body_ ? c->GetFixtureB() : c->GetFixtureA();
        const auto* collider = reinterpret_cast<const Collider2D*>(other->GetUserData().pointer);
        if (!collider || !(mask & (1u << collider->gameObject()->layer()))) return false;
        any = true;
    }
    return any;
}

bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsAwake();
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return ToVec2(transform()->position());
    return Vec2{body_->GetPosition().x, body_->GetPosition().y};
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRadToDeg : transform()->eulerAngles().z;
}

// State holds radians and radians per second, while the pending spin and the transform use
// degrees, hence the conversions on the path without a body.
Rigidbody2D::State Rigidbody2D::SaveState() const {
    State s;
    s.type = type_;
    s.simulated = simulated_;
    if (!body_) {
        s.position = ToVec2(transform()->position());
        s.angle = transform()->eulerAngles().z * kDegToRad;
        s.velocity = pendingVelocity_;
        s.angularVelocity = pendingAngular_ * kDegToRad;
        return s;
    }
    s.position = Vec2{body_->GetPosition().x, body_->GetPosition().y};
    s.angle = body_->GetAngle();
    s.velocity = Vec2{body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    s.angularVelocity = body_->GetAngularVelocity();
    s.awake = body_->IsAwake();
    return s;
}

void Rigidbody2D::RestoreState(const State& s) {
    // Type comes before the velocities, because Box2D zeroes them when a body turns static.
    if (s.type != type_) SetBodyType(s.type);
    if (s.simulated != simulated_) SetSimulated(s.simulated);
    Transform* t = transform();
    if (!body_) {
        t->SetPosition(Vec3{s.position.x, s.position.y, t->position().z});
        const Vec3 e = t->eulerAngles();
        t->SetEulerAngles(Vec3{e.x, e.y, s.angle * kRadToDeg});
        pendingVelocity_ = s.velocity;
        pendingAngular_ = s.angularVelocity * kRadToDeg;
        return;
    }
    body_->SetTransform(b2Vec2(s.position.x, s.position.y), s.angle);
    // Waking first clears the sleep timer; a body put back to sleep drops its velocities,
    // which a sleeping body had none of.
    body_->SetAwake(true);
    body_->SetLinearVelocity(b2Vec2(s.velocity.x, s.velocity.y));
    body_->SetAngularVelocity(s.angularVelocity);
    if (!s.awake) body_->SetAwake(false);
    // All baselines are renewed, so neither sync direction takes the restored pose for fresh
    // movement.
    bodyPos_ = Vec2{body_->GetPosition().x, body_->GetPosition().y};
    bodyAngle_ = body_->GetAngle();
    t->SetPosition(Vec3{s.position.x, s.position.y, t->position().z});
    const Vec3 e = t->eulerAngles();
    t->SetEulerAngles(Vec3{e.x, e.y, s.angle * kRadToDeg});
    writtenPos_ = ToVec2(t->position());
    writtenDeg_ = t->eulerAngles().z;
    syncedVersion_ = t->version();
    for (Collider2D* c : colliders_) c->MarkSynced();
}

}  // namespace engine
