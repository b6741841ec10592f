/*
 * Keeps a collider's Box2D fixtures in step with its shape, transform and layer. Attach picks a
 * body, the nearest usable Rigidbody2D up the hierarchy or else a static body of the collider's
 * own, then restores the fixtures saved at disable or lets BuildFixtures make new ones in that
 * body's frame. SyncFromTransform later compares the current placement with the one last built and
 * does the cheapest update that fits. Box2D allows no fixture or body changes during a step, so
 * Attach and BuildFixtures hand themselves to RunUnlocked while the world is locked.
 */
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

uint32_t g_nextColliderId = 1;

// A convex polygon that passed ConvexDecomposition::IsSafe, written straight into the shape:
// b2PolygonShape::Set would hull it again in float and may assert on nearly collinear points.
void FillPolygon(b2PolygonShape& s, const std::vector<Vec2>& poly) {
    // Needs a counterclockwise polygon with no more vertices than IsSafe allows, since the shape's
    // arrays have a fixed size and nothing is checked here.
    const int n = static_cast<int>(poly.size());
    s.m_count = n;
    double area = 0, cx = 0, cy = 0;
    // Areas are summed relative to the first vertex, so a small polygon far from the origin does
    // not lose its centroid to cancellation.
    const double ox = poly[0].x, oy = poly[0].y;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % n];
        s.m_vertices[i].Set(p.x, p.y);
        // The edge turned clockwise by 90 degrees, which points outward on a counterclockwise
        // outline: edge (1,0) gives (0,-1).
        b2Vec2 normal(q.y - p.y, p.x - q.x);
        normal.Normalize();
        s.m_normals[i] = normal;
        const double x1 = p.x - ox, y1 = p.y - oy, x2 = q.x - ox, y2 = q.y - oy;
        // Twice the signed area of the triangle (first vertex, p, q). For the unit square from
        // (0,0), d is 0, 1, 1, 0: the area is 1 and cx is 2/6 + 1/6 = 0.5.
        const double d = x1 * y2 - y1 * x2;
        area += 0.5 * d;
        cx += d * (x1 + x2) / 6.0;
        cy += d * (y1 + y2) / 6.0;
    }
    s.m_centroid.Set(static_cast<float>(cx / area + ox), static_cast<float>(cy / area + oy));
}

}  // namespace

bool ShapeAffine::NearlyEquals(const ShapeAffine& o) const {
    auto near = [](float x, float y, float tol) { return std::fabs(x - y) <= tol; };
    constexpr float kLinear = 1e-5f;
    // The tolerance for translation grows with the distance, as float spacing does: at tx = 1000
    // it is 0.01. A NaN fails every comparison and so counts as a difference.
    const float move = 1e-5f * std::max({1.0f, std::fabs(tx), std::fabs(ty)});
    return near(a, o.a, kLinear) && near(b, o.b, kLinear) && near(c, o.c, kLinear) &&
           near(d, o.d, kLinear) && near(tx, o.tx, move) && near(ty, o.ty, move);
}

// ---- Collider2D ----

Collider2D::Collider2D() : id_(g_nextColliderId++) {}

// InternalDestroy clears registered_, so a collider that went through it is not unregistered a
// second time here.
Collider2D::~Collider2D() {
    Detach();
    if (registered_)
        if (PhysicsWorld* w = world()) w->Unregister(this);
}

PhysicsWorld* Collider2D::world() const {
    return gameObject_ && gameObject_->scene() ? &gameObject_->scene()->physics() : nullptr;
}

bool Collider2D::Live() const {
    return awoken_ && enabled_ && gameObject_ && !gameObject_->destroyed() &&
           gameObject_->activeInHierarchy();
}

// With no world yet, registered_ stays false and Attach registers the collider later.
void Collider2D::InternalAwake() {
    if (PhysicsWorld* w = world()) {
        w->Register(this);
        registered_ = true;
    }
}

void Collider2D::InternalEnable() {
    Attach();
}

void Collider2D::InternalDisable() {
    // Sand dug away whole is switched off and may come back by undo: its fixtures return as
    // they were, unless its shape changes meanwhile (MarkDirty).
    SaveFixtures(&offFixtures_);
    // Detach empties the fixture list, so the save has to come before it.
    Detach();
}

void Collider2D::InternalDestroy() {
    Detach();
    if (registered_)
        if (PhysicsWorld* w = world()) w->Unregister(this);
    registered_ = false;
}

// Walks from the collider's own object to the root. A body that is being destroyed is passed over
// and the search goes on above it, so its colliders can move to an ancestor's body or get their
// own.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const GameObject* o = gameObject_; o;
         o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
        if (auto rb = o->GetComponent<Rigidbody2D>(); rb && !rb->destroying()) return rb;
    return nullptr;
}

// Null while the collider is detached; callers use that to tell whether there is anything to
// update.
b2Body* Collider2D::TargetBody() const {
    return rigidbody_ ? rigidbody_->body() : ownBody_;
}

// The world matrix seen from the body's frame: the translation is taken relative to the frame,
// then everything is turned back by its angle. The frame has no scale, so scale and shear stay in
// the result and end up in the vertices. With the body at (2,0) turned 90 degrees and the collider
// at (2,3), dx = 0 and dy = 3 give tx = 3, ty = 0.
ShapeAffine Collider2D::RelativeToBody() const {
    const Mat4 m = transform()->localToWorld();
    const Transform* frame = rigidbody_ ? rigidbody_->transform() : transform();
    const Vec3 p = frame->position();
    const float angle = frame->eulerAngles().z * kDegToRad;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float wa = m.at(0, 0), wb = m.at(0, 1), wc = m.at(1, 0), wd = m.at(1, 1);
    const float dx = m.at(0, 3) - p.x, dy = m.at(1, 3) - p.y;
    return ShapeAffine{cs * wa + sn * wc,  cs * wb + sn * wd, -sn * wa + cs * wc,
                       -sn * wb + cs * wd, cs * dx + sn * dy, -sn * dx + cs * dy};
}

void Collider2D::PlaceOwnBody() {
    PhysicsWorld* w = world();
    if (!w) return;
    Vec3 p = transform()->position();
    float angle = transform()->eulerAngles().z * kDegToRad;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Log::ErrorParts("Collider2D on ", gameObject_->name(), ": non-finite pose ignored");
        // An existing body keeps its last good pose.
        if (ownBody_) return;
        p = Vec3{};  // a new body waits at the origin (its parts are dropped) for a real pose
        angle = 0;
    }
    if (ownBody_) {
        // Exact comparison on purpose: an unchanged pose must not disturb the body or its
        // neighbours. SetTransform does not wake sleeping bodies that rest on this one, hence the
        // call before the move.
        if (ownBody_->GetPosition() != b2Vec2(p.x, p.y) || ownBody_->GetAngle() != angle) {
            PhysicsWorld::WakeTouching(ownBody_);
            ownBody_->SetTransform(b2Vec2(p.x, p.y), angle);
        }
        return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = angle;
    ownBody_ = w->raw()->CreateBody(&def);
}

void Collider2D::Attach() {
    // Starting from a detached state makes Attach usable for changing bodies as well as for the
    // first attach.
    Detach();
    if (!Live()) return;
    PhysicsWorld* w = world();
    if (!w) return;
    if (w->locked()) {
        // The whole Attach is postponed, so Live and the choice of body are evaluated afresh when
        // it runs.
        w->RunUnlocked(this, [this] { Attach(); });
        return;
    }
    if (!registered_) {
        w->Register(this);
        registered_ = true;
    }
    Rigidbody2D* rb = FindRigidbody();
    if (rb && rb->EnsureBody()) {
        // Must be set before the fixtures are made, because TargetBody and RelativeToBody both
        // depend on it.
        rigidbody_ = rb;
        rb->AddCollider(this);
    } else {
        PlaceOwnBody();
    }
    if (!RestoreFixtures(offFixtures_)) BuildFixtures();
    // The saved fixtures serve one attach; from here on the live ones are the reference.
    offFixtures_.polygonsOnly = false;
    syncedVersion_ = transform()->version();
}

// Does nothing when the nearest rigidbody is still the current one, so it is cheap to call after a
// change in the hierarchy.
void Collider2D::Reattach() {
    if (Live() && FindRigidbody() != rigidbody_) Attach();
}

void Collider2D::Detach() {
    // Fixtures go first, while the body that holds them still exists.
    DestroyFixtures();
    PhysicsWorld* w = world();
    if (rigidbody_) {
        Rigidbody2D* rb = rigidbody_;
        // Cleared before the calls below, so the rigidbody deals with a collider that no longer
        // refers to it. The mass is recomputed after the removal, to leave this collider out.
        rigidbody_ = nullptr;
        rb->RemoveCollider(this);
        rb->ApplyMass();
    }
    if (ownBody_ && w) {
        if (w->locked())
            Log::ErrorParts("Collider2D on ", gameObject_->name(), ": removed during a step");
        else
            w->raw()->DestroyBody(ownBody_);
    }
    ownBody_ = nullptr;
}

void Collider2D::DestroyFixtures() {
    if (fixtures_.empty()) return;
    PhysicsWorld* w = world();
    if (w && w->locked()) {
        // Cannot happen from our own callbacks (they run after the step); never leave a
        // fixture pointing at a collider that may go away.
        Log::ErrorParts("Collider2D on ", gameObject_->name(), ": fixtures removed during a step");
        for (b2Fixture* f : fixtures_) f->GetUserData().pointer = 0;
    } else {
        for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);
    }
    fixtures_.clear();
}

// Only drops the pointer and does not destroy the fixture. A pointer left in the list after its
// fixture is gone would be used again by DestroyFixtures.
void Collider2D::ForgetFixture(b2Fixture* f) {
    fixtures_.erase(std::remove(fixtures_.begin(), fixtures_.end(), f), fixtures_.end());
}

void Collider2D::BuildFixtures() {
    DestroyFixtures();
    b2Body* body = TargetBody();
    PhysicsWorld* w = world();
    if (!body || !w) return;
    if (w->locked()) {
        w->RunUnlocked(this, [this] { BuildFixtures(); });
        return;
    }
    // Recorded even if parts are dropped below, so SyncFromTransform does not rebuild until the
    // placement really changes.
    builtMatrix_ = RelativeToBody();
    builtLayer_ = gameObject_->layer();
    const ShapeAffine& m = builtMatrix_;
    // Length of the longer transformed axis. A circle cannot become an ellipse, so it takes the
    // larger scale: radius 0.5 under scale (2,1) becomes 1.
    const float scale = std::max(std::hypot(m.a, m.c), std::hypot(m.b, m.d));

    b2FixtureDef def = FixtureDef();
    int dropped = 0;
    thread_local std::vector<Vec2> pts;  // kept between calls: colliders rebuild often
    for (const Part& part : LocalParts()) {
        // The test is for nonzero, not positive: the radius of -1 that marks an invalid circle
        // also comes this way and is dropped by the size check below.
        if (part.points.size() == 1 && part.radius != 0) {
            const Vec2 c = m.Apply(part.points[0]);
            const float r = part.radius * scale;
            if (!Finite(c) || !std::isfinite(r) || r < ConvexDecomposition::kWeldDistance) {
                ++dropped;
                continue;
            }
            b2CircleShape s;
            s.m_p.Set(c.x, c.y);
            s.m_radius = r;
            // CreateFixture clones the shape, so a local one is enough.
            def.shape = &s;
            fixtures_.push_back(body->CreateFixture(&def));
            continue;
        }
        pts.clear();
        for (Vec2 p : part.points) pts.push_back(m.Apply(p));
        // One part may give several polygons, when its hull has too many corners for one shape, or
        // none at all. Fixtures therefore need not match parts one to one.
        for (const auto& poly : ConvexDecomposition::MakeSafe(pts, dropped)) {
            b2PolygonShape s;
            FillPolygon(s, poly);
            def.shape = &s;
            fixtures_.push_back(body->CreateFixture(&def));
        }
    }
    builtDropped_ = dropped;
    if (dropped > 0) w->CountDropped(dropped);
    // Fixtures carry no density, so Box2D does not work out the mass; the rigidbody has to after
    // each change.
    if (rigidbody_) rigidbody_->ApplyMass();
}

b2FixtureDef Collider2D::FixtureDef() const {
    b2FixtureDef def;
    def.density = 0;  // masses are ours (Rigidbody2D::ApplyMass)
    def.friction = friction_;
    def.restitution = bounciness_;
    def.isSensor = trigger_;
    // Leads from a fixture back to its collider. The shape is left for the caller to fill in.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    return def;
}

// Copies the vertices in the body's frame together with the matrix they were built with, which
// RestoreFixtures needs to tell whether they still fit.
void Collider2D::SaveFixtures(BuiltFixtures* out) const {
    out->matrix = builtMatrix_;
    out->dropped = builtDropped_;
    // Without fixtures (off, or not yet on a body) there is nothing to tell the build apart by.
    out->polygonsOnly = !fixtures_.empty();
    out->polygons.resize(fixtures_.size());
    // Box2D keeps a body's fixtures newest first; the list is in the order they were made.
    for (size_t i = 0; i < fixtures_.size(); ++i) {
        const b2Shape* shape = fixtures_[i]->GetShape();
        if (shape->GetType() != b2Shape::e_polygon) {
            // One circle makes the whole copy unusable, and the next Attach builds from the parts.
            out->polygonsOnly = false;
            out->polygons.clear();
            return;
        }
        const auto* poly = static_cast<const b2PolygonShape*>(shape);
        out->polygons[i].resize(static_cast<size_t>(poly->m_count));
        for (int k = 0; k < poly->m_count; ++k)
            out->polygons[i][k] = Vec2{poly->m_vertices[k].x, poly->m_vertices[k].y};
    }
}

// Puts saved polygons back without running MakeSafe again, as they passed it when first built. On
// false nothing has been touched and the caller must build.
bool Collider2D::RestoreFixtures(const BuiltFixtures& kept) {
    b2Body* body = TargetBody();
    PhysicsWorld* w = world();
    if (!kept.polygonsOnly || !body || !w || w->locked()) return false;
    const ShapeAffine m = RelativeToBody();
    const ShapeAffine& k = kept.matrix;
    // No tolerance here: the vertices return exactly as they were only if the placement is
    // identical.
    if (m.a != k.a || m.b != k.b || m.c != k.c || m.d != k.d || m.tx != k.tx || m.ty != k.ty)
        return false;
    DestroyFixtures();
    builtMatrix_ = m;
    builtLayer_ = gameObject_->layer();
    b2FixtureDef def = FixtureDef();
    for (const auto& poly : kept.polygons) {
        b2PolygonShape s;
        FillPolygon(s, poly);
        def.shape = &s;
        fixtures_.push_back(body->CreateFixture(&def));
    }
    builtDropped_ = kept.dropped;
    if (kept.dropped > 0) w->CountDropped(kept.dropped);
    if (rigidbody_) rigidbody_->ApplyMass();
    return true;
}

void Collider2D::MarkDirty() {
    // The saved copy has the old shape, so it must not come back at the next enable.
    offFixtures_.polygonsOnly = false;
    if (TargetBody()) BuildFixtures();  // else Attach builds them
}

// Makes the next SyncFromTransform ignore transform changes up to now. The collider's place
// relative to its body must not have changed, or the fixtures stay where they were.
void Collider2D::MarkSynced() {
    syncedVersion_ = transform()->version();
}

void Collider2D::SyncFromTransform() {
    if (!TargetBody()) return;
    const unsigned v = transform()->version();
    const int layer = gameObject_->layer();
    // The usual exit: version and layer are unchanged, so no matrix is computed.
    if (v == syncedVersion_ && layer == builtLayer_) return;
    syncedVersion_ = v;
    if (layer != builtLayer_) {
        builtLayer_ = layer;
        // The fixture definition holds no layer, so a new one needs no rebuild, only a fresh
        // filtering of the contacts.
        for (b2Fixture* f : fixtures_) f->Refilter();
    }
    // A body on the collider's own object is the one FindRigidbody finds first; only a
    // collider on a child can have come under another body.
    const bool ownBody =
        rigidbody_ && rigidbody_->gameObject() == gameObject_ && !rigidbody_->destroying();
    if (!ownBody && FindRigidbody() != rigidbody_) {  // moved under another body
        Attach();
        return;
    }
    // The own body follows the transform's position and angle, so moving or turning such a
    // collider leaves the relative matrix as it was and the fixtures are kept.
    if (ownBody_) PlaceOwnBody();
    const ShapeAffine m = RelativeToBody();
    // Compared with the matrix last built, not last seen, so slow drift adds up: a scale shrinking
    // by 4e-6 a frame passes the 1e-5 tolerance on the third frame.
    if (m.NearlyEquals(builtMatrix_)) return;
    // A shrinking grain changes its scale every frame: resize its circle where it is.
    if (!ReshapeCirclesInPlace(m)) BuildFixtures();
}

// Checks every circle before writing any, so a false return leaves the fixtures untouched for
// BuildFixtures to replace.
bool Collider2D::ReshapeCirclesInPlace(const ShapeAffine& m) {
    b2Body* body = TargetBody();
    PhysicsWorld* w = world();
    if (!body || !w || w->locked() || fixtures_.empty()) return false;
    const float scale = std::max(std::hypot(m.a, m.c), std::hypot(m.b, m.d));
    thread_local std::vector<std::pair<Vec2, float>> circles;
    circles.clear();
    // What BuildFixtures would drop is left to it.
    auto add = [&](Vec2 local, float localRadius) {
        const Vec2 c = m.Apply(local);
        const float r = localRadius * scale;
        if (!Finite(c) || !std::isfinite(r) || r < ConvexDecomposition::kWeldDistance) return false;
        circles.emplace_back(c, r);
        return true;
    };
    Vec2 single;
    float singleRadius = 0;
    if (SingleCircle(&single, &singleRadius)) {
        // A shrinking grain comes here every frame: no list of parts for its one circle.
        if (fixtures_.size() != 1 || fixtures_[0]->GetType() != b2Shape::e_circle ||
            !(singleRadius > 0) || !add(single, singleRadius))
            return false;
    } else {
        const std::vector<Part> parts = LocalParts();
        // Each circle part makes at most one fixture, in order, so with circles throughout equal
        // counts mean none was dropped and index i is the same circle in both lists.
        if (parts.size() != fixtures_.size()) return false;
        for (size_t i = 0; i < parts.size(); ++i) {
            const Part& part = parts[i];
            if (part.points.size() != 1 || part.radius == 0 ||
                fixtures_[i]->GetType() != b2Shape::e_circle || !add(part.points[0], part.radius))
                return false;
        }
    }
    bool grew = false;
    for (size_t i = 0; i < circles.size(); ++i) {
        auto* shape = static_cast<b2CircleShape*>(fixtures_[i]->GetShape());
        const Vec2 c = circles[i].first;
        const float r = circles[i].second;
        const float moved = std::hypot(c.x - shape->m_p.x, c.y - shape->m_p.y);
        // True when the new circle reaches outside the old one. From radius 1, a circle of 0.8
        // moved by 0.1 reaches 0.9 and stays inside; moved by 0.3 it reaches 1.1 and does not.
        grew = grew || moved + r > shape->m_radius;
        shape->m_p.Set(c.x, c.y);
        shape->m_radius = r;
    }
    builtMatrix_ = m;
    // A circle inside its old self still lies in its broadphase box, and the step refreshes
    // the boxes of moving bodies. Otherwise setting the pose it has refreshes them now.
    if (grew) body->SetTransform(body->GetPosition(), body->GetAngle());
    if (rigidbody_) rigidbody_->ApplyMass();
    return true;
}

// Behaviours on the collider's object, then those on its body's object. The list is cached and
// refilled when either component count or the body's object changes, so the reference holds only
// until a later call refills it.
const std::vector<Behaviour*>& Collider2D::Listeners() {
    const GameObject* bodyObject = rigidbody_ ? rigidbody_->gameObject() : nullptr;
    // With the body on the same object, its behaviours would otherwise be listed twice.
    if (bodyObject == gameObject_) bodyObject = nullptr;
    const size_t own = gameObject_->components().size();
    const size_t other = bodyObject ? bodyObject->components().size() : 0;
    if (own == listenerCounts_[0] && other == listenerCounts_[1] &&
        bodyObject == listenerBodyObject_)
        return listeners_;
    listeners_.clear();
    for (const GameObject* o : {static_cast<const GameObject*>(gameObject_), bodyObject}) {
        if (!o) continue;
        for (auto& comp : o->components())
            if (Behaviour* b = comp->asBehaviour()) listeners_.push_back(b);
    }
    listenerCounts_[0] = own;
    listenerCounts_[1] = other;
    listenerBodyObject_ = bodyObject;
    return listeners_;
}

void Collider2D::SetTrigger(bool on) {
    trigger_ = on;
    // Existing fixtures are switched in place; later ones get the flag from FixtureDef.
    for (b2Fixture* f : fixtures_) f->SetSensor(on);
}

void Collider2D::SetFriction(float f) {
    // An invalid value is ignored and the old friction stays.
    if (!std::isfinite(f) || f < 0) return;
    friction_ = f;
    for (b2Fixture* fx : fixtures_) fx->SetFriction(f);
    // A Box2D contact stores its mixed friction when it is created, so pairs already touching
    // would keep the old value without this reset.
    if (b2Body* body = TargetBody())
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->contact->ResetFriction();
}

void Collider2D::SetBounciness(float b) {
    if (!std::isfinite(b) || b < 0) return;
    bounciness_ = b;
    for (b2Fixture* fx : fixtures_) fx->SetRestitution(b);
    // Restitution is stored in contacts the same way as friction.
    if (b2Body* body = TargetBody())
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
            e->contact->ResetRestitution();
}

void Collider2D::SetDensity(float d) {
    if (!std::isfinite(d) || d < 0) return;
    density_ = d;
    // Density matters only for a rigidbody's mass; on a static body of its own the collider just
    // remembers it.
    if (rigidbody_) rigidbody_->ApplyMass();
}

std::pair<Vec2, Vec2> Collider2D::bounds() const {
    // Bringing the fixtures up to date changes no state the caller can see but this answer.
    auto* self = const_cast<Collider2D*>(this);
    // The rigidbody goes first, so that the collider is then measured against a body that is up to
    // date.
    if (rigidbody_) rigidbody_->SyncFromTransform();
    self->SyncFromTransform();
    // A detached collider, or one whose parts were all dropped, gives a default pair rather than
    // infinite bounds.
    if (fixtures_.empty()) return {};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto grow = [&](b2Vec2 p, float r) {
        x0 = std::min(x0, p.x - r);
        y0 = std::min(y0, p.y - r);
        x1 = std::max(x1, p.x + r);
        y1 = std::max(y1, p.y + r);
    };
    for (const b2Fixture* f : fixtures_) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        if (f->GetType() == b2Shape::e_circle) {
            const auto* s = static_cast<const b2CircleShape*>(f->GetShape());
            // A circle's extent does not depend on rotation, so its centre is transformed and the
            // radius added: centre x = 2 with radius 0.5 spans 1.5 to 2.5. Polygons need each
            // vertex transformed, and the thin skin Box2D keeps around them is left out.
            grow(b2Mul(xf, s->m_p), s->m_radius);
        } else if (f->GetType() == b2Shape::e_polygon) {
            const auto* s = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < s->m_count; ++i) grow(b2Mul(xf, s->m_vertices[i]), 0);
        }
    }
    return {Vec2{x0, y0}, Vec2{x1, y1}};
}

}  // namespace engine
