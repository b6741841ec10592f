/*
 * Runs a Box2D world for the engine's bodies, colliders, hinges and particles, and turns its
 * contacts into collision and trigger callbacks. A step copies changed transforms into Box2D,
 * advances the world, runs work put off while it was locked, writes body poses back, compares the
 * touching pairs with those of the step before and then moves the particles. The events found wait
 * in queues until a separate delivery call hands them to the behaviours, so game code does not run
 * from inside the contact callbacks. Raw pointers to colliders and particles sit in those queues,
 * so unregistering an object must also blank its entries. The overlap and cast queries share one
 * path: a convex shape in world space, a broadphase box and an exact distance test.
 */
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Null when the fixture carries no collider, as with fixtures made outside the collider
// components; callers have to check.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Packs both ids into one sortable number: ids 3 and 7 give (3 << 32) | 7. The lower id must be
// passed first, otherwise the same two colliders would get two keys depending on which fixture
// Box2D calls A.
uint64_t PairKey(const Collider2D* a, const Collider2D* b) {
    return (static_cast<uint64_t>(a->id()) << 32) | b->id();
}

Vec2 ToVec(b2Vec2 v) {
    return Vec2{v.x, v.y};
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

// May be null when the collider has neither a rigidbody nor a body of its own; EmitExit then
// counts its velocity as zero.
b2Body* BodyOf(const Collider2D* c) {
    if (c->attachedRigidbody()) return c->attachedRigidbody()->body();
    return c->ownBody();
}

// Includes the part of the velocity that comes from rotation, so a spinning body gives different
// values at different points.
Vec2 VelocityAt(const b2Body* body, b2Vec2 p) {
    return body ? ToVec(body->GetLinearVelocityFromWorldPoint(p)) : Vec2{};
}

// Collects colliders whose fixtures the query shape touches; polygons count as solid and
// without their collision skin.
class QueryCollector : public b2QueryCallback {
  public:
    QueryCollector(const b2Vec2* verts, int count, float radius, LayerMask mask, uint32_t stamp,
                   std::vector<Collider2D*>* out)
        : mask_(mask), stamp_(stamp), out_(out) {
        // The proxy keeps the pointer to the vertices and does not copy them, so the caller's
        // array must outlive the collector.
        proxy_.Set(verts, count, radius);
    }
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        // A collider may own several fixtures; the stamp marks it as already reported in this
        // query. It is set only on a hit, so a fixture that misses does not keep the collider's
        // other fixtures from being tested.
        if (!c || c->queryStamp == stamp_) return true;
        const int layer = c->gameObject()->layer();
        if (!ValidLayer(layer) || !(mask_ & (1u << layer))) return true;
        b2DistanceInput in;
        in.proxyA = proxy_;
        in.proxyB.Set(f->GetShape(), 0);
        // Box2D gives polygons a small skin radius, which would otherwise report shapes that are
        // close but not touching.
        if (f->GetType() == b2Shape::e_polygon) in.proxyB.m_radius = 0;
        // The query vertices are already in world coordinates, so only the fixture needs a
        // transform.
        in.transformA.SetIdentity();
        in.transformB = f->GetBody()->GetTransform();
        in.useRadii = true;
        b2SimplexCache cache;
        // An empty cache makes b2Distance start afresh; without this it would read an
        // uninitialised simplex.
        cache.count = 0;
        b2DistanceOutput result;
        b2Distance(&result, &cache, &in);
        // Overlapping shapes come out at distance zero; the small tolerance also lets shapes that
        // just touch count despite rounding.
        if (result.distance < 10.0f * b2_epsilon) {
            c->queryStamp = stamp_;
            out_->push_back(c);
        }
        return true;
    }

  private:
    b2DistanceProxy proxy_;
    LayerMask mask_;
    uint32_t stamp_;
    std::vector<Collider2D*>* out_;
};

// The solid fixtures, of the shapes a particle meets, of the layers `layer` collides with
// whose boxes overlap the query box.
class Candidates : public b2QueryCallback {
  public:
    // Empties the output list on construction, so the caller can reuse one vector from query to
    // query.
    Candidates(PhysicsWorld& world, int layer, std::vector<b2Fixture*>* out)
        : world_(world), layer_(layer), out_(out) {
        out_->clear();
    }
    // Returning true keeps the broadphase query going, so a rejected fixture is merely skipped.
    // The accepted shape types have a single child, which is why StepParticles can read their box
    // with child index 0.
    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor()) return true;
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (!c || !world_.ShouldCollideLayers(layer_, c->gameObject()->layer())) return true;
        switch (f->GetType()) {
            case b2Shape::e_polygon:
            case b2Shape::e_circle:
            case b2Shape::e_edge:
                out_->push_back(f);
                break;
            default:
                break;
        }
        return true;
    }

  private:
    PhysicsWorld& world_;
    int layer_;
    std::vector<b2Fixture*>* out_;
};

}  // namespace

// Holds the registered objects and the event bookkeeping, and receives Box2D's callbacks. Begin
// records made inside the step and the contact list read after it meet in Gather, which queues
// events; Deliver later sends them out.
struct PhysicsWorld::Impl : public b2ContactListener,
                            public b2ContactFilter,
                            public b2DestructionListener {
    enum class Kind : uint8_t { Enter, Stay, Exit, Trigger };
    // Refers to its contact points by index, because the shared point list may reallocate as it
    // grows. A null `a` means the event was blanked by Forget; both colliders are cleared
    // together, so testing one is enough.
    struct Event {
        Kind kind;
        Collider2D* a;  // the collider with the lower id; points' normals run from a to b
        Collider2D* b;
        Vec2 relativeVelocity;  // of b relative to a
        uint32_t firstPoint;
        uint32_t pointCount;
    };
    // Pre-solve facts of a pair whose contact began during the step.
    struct Begin {
        uint64_t key;
        Collider2D* a;
        Collider2D* b;
        Vec2 relativeVelocity;
        int count;
        ContactPoint2D points[b2_maxManifoldPoints];
    };
    struct Touching {
        uint64_t key;
        uint32_t order;  // position in Box2D's contact list
        b2Contact* contact;
        bool flip;  // fixture A belongs to b
    };
    // One entry per pair of colliders, however many fixture contacts they share. The range is half
    // open and only valid until `touching` is rebuilt, so pairs kept in `prev` are used for their
    // key, colliders and sensor flag alone.
    struct Pair {
        uint64_t key;
        Collider2D* a;
        Collider2D* b;
        bool sensor;
        uint32_t first;       // contact-list position of the pair's first contact
        uint32_t begin, end;  // its range in `touching`
    };
    struct Deferred {
        const void* owner;
        std::function<void()> fn;
    };

    PhysicsWorld* self = nullptr;
    b2World* world = nullptr;
    std::array<std::string, kLayerCount> names;
    // A symmetric matrix: bit y of ignored[x] is set when layers x and y do not collide. A row has
    // 32 bits, so kLayerCount must not exceed 32.
    std::array<uint32_t, kLayerCount> ignored{};
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    // What each collider was last synced against, index for index with `colliders`.
    struct Watch {
        const GameObject* object;
        unsigned version;
        int layer;
    };
    // Must be added to and erased from together with `colliders`, since both are read with the
    // same index.
    std::vector<Watch> watches;
    std::vector<HingeJoint2D*> hinges;
    std::vector<Particle2D*> particles;
    struct ParticleHit {
        Particle2D* particle;
        Collider2D* collider;
        Vec2 relativeVelocity;
        ContactPoint2D point;
    };
    std::vector<ParticleHit> particleHits, deliveringHits;
    struct ParticleGroup {
        int cx, cy, layer;  // grid cell of the boxes' lower corners, and the layer
        b2AABB box;         // all the boxes of the group
        int count;          // members; while sorting, where the next one goes
    };
    struct ParticleJob {
        uint32_t group;
        Particle2D* particle;
        b2AABB box;
    };
    std::vector<ParticleGroup> particleGroups;
    std::vector<ParticleJob> particleJobs, particleOrder;
    std::vector<b2AABB> particleBoxes;
    std::vector<b2Fixture*> particleShared, particleOwn;
    // Created on first request by groundBody and left out of bodyCount.
    b2Body* ground = nullptr;
    std::vector<Deferred> deferred;

    std::vector<Begin> begins;
    std::vector<Touching> touching;
    // Both are sorted by key, which Contains relies on for its binary search. Any removal has to
    // preserve the order.
    std::vector<Pair> prev, cur;
    std::vector<uint32_t> order;
    // Events queue in `pending` and are swapped into `delivering` before callbacks run, so
    // whatever the callbacks cause to be queued does not disturb the list being walked. The two
    // point lists are swapped along with them.
    std::vector<Event> pending, delivering;
    std::vector<ContactPoint2D> points, deliveringPoints;
    std::vector<Behaviour*> targets;
    Collision2D collision;
    // Raised once per query; colliders compare against it to be reported at most once. Mutable
    // because queries are const.
    mutable uint32_t queryStamp = 0;

    // ---- Box2D callbacks (inside the step: record only) ----

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        // Replaces Box2D's default filter, so fixture category and mask bits have no effect here.
        // Only the layer matrix decides, and a fixture without a collider collides with
        // everything.
        const Collider2D* a = ColliderOf(fa);
        const Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        return self->ShouldCollideLayers(a->gameObject()->layer(), b->gameObject()->layer());
    }

    // Records the first contact of a pair while velocities are still those before the solver acts,
    // which is the impact speed an Enter event should report. Sensors are left out because
    // triggers carry no velocity or points.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) return;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || a == b) return;
        // Puts the lower id in `a`. If fixture A belongs to collider 9 and B to collider 4, the
        // two are swapped, and the normal, which Box2D points from A to B (9 to 4), is negated
        // below to run from 4 to 9. The fixtures are swapped too, so each body still matches its
        // collider.
        const bool flip = a->id() > b->id();
        if (flip) {
            std::swap(a, b);
            std::swap(fa, fb);
        }
        // Several fixtures of one pair can begin touching in the same step; the first record
        // stands for the pair and later ones are dropped.
        const uint64_t key = PairKey(a, b);
        for (const Begin& rec : begins)
            if (rec.key == key) return;
        Begin rec{key, a, b, {}, 0, {}};
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const b2Vec2 normal = flip ? -wm.normal : wm.normal;
        rec.count = contact->GetManifold()->pointCount;
        for (int i = 0; i < rec.count; ++i) rec.points[i] = {ToVec(wm.points[i]), ToVec(normal)};
        const b2Vec2 at = rec.count > 0 ? wm.points[0] : fb->GetBody()->GetWorldCenter();
        rec.relativeVelocity = VelocityAt(fb->GetBody(), at) - VelocityAt(fa->GetBody(), at);
        begins.push_back(rec);
    }

    // Box2D calls these two when destroying a body takes its joints and fixtures with it, not when
    // one is destroyed directly. The owners must drop their pointers here, as the objects are
    // freed right afterwards.
    void SayGoodbye(b2Joint* joint) override {
        if (auto h = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer)) h->JointLost();
    }

    void SayGoodbye(b2Fixture* fixture) override {
        if (Collider2D* c = ColliderOf(fixture)) c->ForgetFixture(fixture);
    }

    // ---- after the step ----

    bool Heard(Collider2D* c) { return !c->Listeners().empty(); }

    // Appends the points to the shared list and stores their start and count in the event. The
    // default null pointer with a count of zero is an empty range, used by triggers and exits.
    void Emit(Kind kind, Collider2D* a, Collider2D* b, Vec2 relVel,
              const ContactPoint2D* pts = nullptr, int count = 0) {
        const auto first = static_cast<uint32_t>(points.size());
        points.insert(points.end(), pts, pts + count);
        pending.push_back(Event{kind, a, b, relVel, first, static_cast<uint32_t>(count)});
    }

    const Begin* FindBegin(uint64_t key) const {
        for (const Begin& rec : begins)
            if (rec.key == key) return &rec;
        return nullptr;
    }

    // Enter and Stay from the pair's current contacts (post-solve velocities).
    void EmitCurrent(Kind kind, const Pair& p) {
        const auto first = static_cast<uint32_t>(points.size());
        Vec2 relVel;
        for (uint32_t i = p.begin; i < p.end; ++i) {
            const Touching& t = touching[i];
            b2WorldManifold wm;
            t.contact->GetWorldManifold(&wm);
            const b2Vec2 normal = t.flip ? -wm.normal : wm.normal;
            const int n = t.contact->GetManifold()->pointCount;
            for (int k = 0; k < n; ++k) {
                // True only until this event's first point is stored, so the relative velocity is
                // taken at that point and later contacts of the pair only add points.
                if (points.size() == first) {
                    const b2Body* ba =
                        (t.flip ? t.contact->GetFixtureB() : t.contact->GetFixtureA())->GetBody();
                    const b2Body* bb =
                        (t.flip ? t.contact->GetFixtureA() : t.contact->GetFixtureB())->GetBody();
                    relVel = VelocityAt(bb, wm.points[k]) - VelocityAt(ba, wm.points[k]);
                }
                points.push_back({ToVec(wm.points[k]), ToVec(normal)});
            }
        }
        pending.push_back(
            Event{kind, p.a, p.b, relVel, first, static_cast<uint32_t>(points.size() - first)});
    }

    // No contact point is left when a touch ends, so the velocities of the bodies' centres are
    // used instead.
    void EmitExit(Collider2D* a, Collider2D* b) {
        const b2Body* ba = BodyOf(a);
        const b2Body* bb = BodyOf(b);
        const Vec2 va = ba ? ToVec(ba->GetLinearVelocity()) : Vec2{};
        const Vec2 vb = bb ? ToVec(bb->GetLinearVelocity()) : Vec2{};
        Emit(Kind::Exit, a, b, vb - va);
    }

    static bool Contains(const std::vector<Pair>& sorted, uint64_t key) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                                   [](const Pair& p, uint64_t k) { return p.key < k; });
        return it != sorted.end() && it->key == key;
    }

    // Rebuilds `touching` and `cur` from Box2D's contact list. Contacts at positions 0, 1, 2 with
    // keys K2, K1, K2 sort to K1(1), K2(0), K2(2), giving the pair K1 with range [0,1) and first
    // 1, and the pair K2 with range [1,3) and first 0.
    void CollectTouching() {
        touching.clear();
        cur.clear();
        uint32_t n = 0;
        for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching()) continue;
            Collider2D* a = ColliderOf(c->GetFixtureA());
            Collider2D* b = ColliderOf(c->GetFixtureB());
            if (!a || !b || a == b) continue;
            const bool flip = a->id() > b->id();
            if (flip) std::swap(a, b);
            touching.push_back(Touching{PairKey(a, b), n++, c, flip});
        }
        // Sorting by key brings a pair's contacts side by side so they can be merged in one pass;
        // the list position as tie-break keeps the result independent of how std::sort treats
        // equal keys.
        std::sort(touching.begin(), touching.end(), [](const Touching& x, const Touching& y) {
            return x.key < y.key || (x.key == y.key && x.order < y.order);
        });
        for (uint32_t i = 0; i < touching.size(); ++i) {
            const Touching& t = touching[i];
            if (!cur.empty() && cur.back().key == t.key) {
                cur.back().end = i + 1;
                continue;
            }
            b2Fixture* fa = t.contact->GetFixtureA();
            b2Fixture* fb = t.contact->GetFixtureB();
            Collider2D* a = ColliderOf(t.flip ? fb : fa);
            Collider2D* b = ColliderOf(t.flip ? fa : fb);
            cur.push_back(Pair{t.key, a, b, fa->IsSensor() || fb->IsSensor(), t.order, i, i + 1});
        }
    }

    // Compares this step's pairs with the previous ones: new ones give Enter or Trigger,
    // continuing solid ones Stay, vanished solid ones Exit. It must run after the world step and
    // the deferred work, because the contact pointers it collects do not survive a change to the
    // world.
    void Gather() {
        CollectTouching();
        // Events should come out in contact-list order, but `cur` has to stay sorted by key for
        // Contains, so an index list is sorted instead.
        order.resize(cur.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [this](uint32_t x, uint32_t y) { return cur[x].first < cur[y].first; });
        for (uint32_t idx : order) {
            const Pair& p = cur[idx];
            const bool was = Contains(prev, p.key);
            // A sensor pair reports only its start; it has neither Stay nor Exit.
            if (p.sensor && was) continue;
            // Unheard pairs queue nothing but still go into `prev`, so a listener that appears
            // during a touch gets Stay events, not a late Enter.
            if (!Heard(p.a) && !Heard(p.b)) continue;
            if (p.sensor) {
                Emit(Kind::Trigger, p.a, p.b, {});
            } else if (was) {
                EmitCurrent(Kind::Stay, p);
            } else if (const Begin* rec = FindBegin(p.key)) {
                Emit(Kind::Enter, p.a, p.b, rec->relativeVelocity, rec->points, rec->count);
            } else {
                // Reached when the contact began outside this step, for example in FlushPairs,
                // whose records Step clears before advancing. The velocities are then those after
                // the solver.
                EmitCurrent(Kind::Enter, p);
            }
        }
        // Contacts that began and ended within the step still count as a touch.
        for (const Begin& rec : begins) {
            // A pair found in `prev` is not new: if it parted and met again within the step it
            // counts as Stay above, and if it parted for good it gets its Exit below.
            if (Contains(cur, rec.key) || Contains(prev, rec.key)) continue;
            if (!Heard(rec.a) && !Heard(rec.b)) continue;
            Emit(Kind::Enter, rec.a, rec.b, rec.relativeVelocity, rec.points, rec.count);
            EmitExit(rec.a, rec.b);
        }
        for (const Pair& p : prev)
            if (!p.sensor && !Contains(cur, p.key) && (Heard(p.a) || Heard(p.b)))
                EmitExit(p.a, p.b);
        // `cur` now holds outdated pairs, which is harmless because CollectTouching empties it
        // before it is read again. That is also why Forget need not search it.
        prev.swap(cur);
        begins.clear();
    }

    // Calls one side's hooks; stops as soon as a callback destroys either collider (the
    // event is blanked then, and the rest of that side's behaviours may be gone too).
    void DeliverSide(size_t index, bool sideA) {
        // A copy, because a callback may blank the stored entry; the entry itself is looked at
        // again before each behaviour.
        const Event e = delivering[index];
        Collider2D* mine = sideA ? e.a : e.b;
        Collider2D* other = sideA ? e.b : e.a;
        // Copies the listener list, so callbacks that add or remove behaviours do not invalidate
        // the loop.
        targets = mine->Listeners();
        if (targets.empty()) return;
        if (e.kind != Kind::Trigger) {
            collision.collider = other;
            collision.otherCollider = mine;
            collision.gameObject = other->gameObject();
            collision.rigidbody = other->attachedRigidbody();
            // Each side sees the other relative to itself: if `a` is told (0, -3), `b` is told (0,
            // 3). The normals are negated for `b` likewise, so they run from the receiving
            // collider to the other one on both sides.
            collision.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
            collision.contacts.assign(deliveringPoints.begin() + e.firstPoint,
                                      deliveringPoints.begin() + e.firstPoint + e.pointCount);
            if (!sideA)
                for (ContactPoint2D& cp : collision.contacts) cp.normal = -cp.normal;
        }
        for (Behaviour* b : targets) {
            if (!delivering[index].a) return;
            GameObject* o = b->gameObject();
            // Checked at delivery and not only when the event was queued, because earlier
            // callbacks may have disabled or destroyed the behaviour's object.
            if (!b->enabled() || !b->started() || o->destroyed() || !o->activeInHierarchy())
                continue;
            switch (e.kind) {
                case Kind::Enter:
                    b->OnCollisionEnter2D(collision);
                    break;
                case Kind::Stay:
                    b->OnCollisionStay2D(collision);
                    break;
                case Kind::Exit:
                    b->OnCollisionExit2D(collision);
                    break;
                case Kind::Trigger:
                    b->OnTriggerEnter2D(other);
                    break;
            }
        }
    }

    // Sends queued particle hits as Enter events to the behaviours on the particle's own object;
    // the collider that was hit is not notified. A null particle marks a hit blanked by Forget or
    // by unregistering the particle.
    void DeliverParticleHits() {
        if (particleHits.empty()) return;
        deliveringHits.swap(particleHits);
        particleHits.clear();
        for (size_t i = 0; i < deliveringHits.size(); ++i) {
            if (!deliveringHits[i].particle) continue;
            const ParticleHit hit = deliveringHits[i];
            GameObject* o = hit.particle->gameObject();
            collision.collider = hit.collider;
            // A particle has no collider of its own to report.
            collision.otherCollider = nullptr;
            collision.gameObject = hit.collider->gameObject();
            collision.rigidbody = hit.collider->attachedRigidbody();
            collision.relativeVelocity = hit.relativeVelocity;
            collision.contacts.assign(1, hit.point);
            targets.clear();
            for (auto& comp : o->components())
                if (Behaviour* b = comp->asBehaviour()) targets.push_back(b);
            for (Behaviour* b : targets) {
                // A callback that switched the particle off or destroyed what it hit ends it.
                if (!deliveringHits[i].particle) break;
                if (!b->enabled() || !b->started() || o->destroyed() || !o->activeInHierarchy())
                    continue;
                b->OnCollisionEnter2D(collision);
            }
        }
        deliveringHits.clear();
    }

    // Sends everything queued since the last call, particle hits first, then each pair event to
    // side a and side b. The second side is tested again because a callback on the first may have
    // destroyed a collider.
    void Deliver() {
        DeliverParticleHits();
        if (pending.empty()) return;
        delivering.swap(pending);
        deliveringPoints.swap(points);
        pending.clear();
        points.clear();
        for (size_t i = 0; i < delivering.size(); ++i) {
            if (delivering[i].a) DeliverSide(i, true);
            if (delivering[i].a) DeliverSide(i, false);
        }
        delivering.clear();
        deliveringPoints.clear();
    }

    // Removes a collider from the pair records and blanks queued events that name it. Without
    // this, Gather and Deliver would follow a dangling pointer. Since it also leaves `prev`, no
    // Exit is raised for its open contacts. Erasing with remove_if keeps `prev` sorted.
    void Forget(const Collider2D* c) {
        auto names = [c](const auto& x) { return x.a == c || x.b == c; };
        prev.erase(std::remove_if(prev.begin(), prev.end(), names), prev.end());
        begins.erase(std::remove_if(begins.begin(), begins.end(), names), begins.end());
        // Delivery indexes these lists, so entries are blanked rather than removed.
        for (auto* list : {&pending, &delivering})
            for (Event& e : *list)
                if (names(e)) e.a = e.b = nullptr;
        for (auto* list : {&particleHits, &deliveringHits})
            for (ParticleHit& h : *list)
                if (h.collider == c) h.particle = nullptr;
        ForgetDeferred(c);
    }

    void ForgetDeferred(const void* owner) {
        // Clears the function but keeps the entry; RunDeferred skips empty ones.
        for (Deferred& d : deferred)
            if (d.owner == owner) d.fn = nullptr;
    }

    void RunDeferred() {
        while (!deferred.empty()) {
            std::vector<Deferred> batch;
            // The batch is swapped out first because a function may defer more work, which would
            // otherwise grow the vector being iterated. The outer loop repeats until nothing new
            // was added.
            batch.swap(deferred);
            for (Deferred& d : batch)
                if (d.fn) d.fn();
        }
    }

    // Finds the colliders touching the convex hull of `verts` widened by `radius`; at least one
    // vertex is needed. The broadphase box is the vertices' bounds grown by the radius, so a
    // single vertex (2, 3) with radius 1 gives (1, 2) to (3, 4). Results come in broadphase order,
    // not by distance.
    std::vector<Collider2D*> Query(const b2Vec2* verts, int count, float radius,
                                   LayerMask mask) const {
        std::vector<Collider2D*> out;
        b2AABB box;
        box.lowerBound = box.upperBound = verts[0];
        for (int i = 1; i < count; ++i) {
            box.lowerBound = b2Min(box.lowerBound, verts[i]);
            box.upperBound = b2Max(box.upperBound, verts[i]);
        }
        box.lowerBound -= b2Vec2(radius, radius);
        box.upperBound += b2Vec2(radius, radius);
        QueryCollector collect(verts, count, radius, mask, ++queryStamp, &out);
        world->QueryAABB(&collect, box);
        return out;
    }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), impl_(std::make_unique<Impl>()) {
    // Box2D and Impl refer to each other by raw pointer from here on, so both must live until the
    // destructor separates them.
    impl_->self = this;
    impl_->world = world_.get();
    world_->SetContactListener(impl_.get());
    world_->SetContactFilter(impl_.get());
    world_->SetDestructionListener(impl_.get());
    impl_->names[0] = "Default";
    impl_->names[1] = "TransparentFX";
    impl_->names[2] = "Ignore Raycast";
    impl_->names[4] = "Water";
    impl_->names[5] = "UI";
}

// Detaches the callbacks and destroys the world while impl_ still exists, so nothing in the
// teardown can call into a listener that is gone.
PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_->SetDestructionListener(nullptr);
    world_.reset();
}

void PhysicsWorld::SetLayerName(int layer, const std::string& name) {
    if (!ValidLayer(layer)) {
        Log::ErrorParts("PhysicsWorld: no layer ", layer, " to name \"", name, "\"");
        return;
    }
    impl_->names[layer] = name;
}

int PhysicsWorld::NameToLayer(const std::string& name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (impl_->names[i] == name) return i;
    return -1;
}

const std::string& PhysicsWorld::LayerToName(int layer) const {
    static const std::string kNone;
    return ValidLayer(layer) ? impl_->names[layer] : kNone;
}

// Changes take effect on existing contacts through RefilterAll, which waits for the end of the
// step if the world is locked. Layers 4 and 5 set bit 5 of row 4 and bit 4 of row 5, so either
// argument order gives the same answer. An unchanged setting returns early and spares the
// refilter.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::ErrorParts("PhysicsWorld: IgnoreLayerCollision with a bad layer (", a, ", ", b, ")");
        return;
    }
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->ignored[x] |= 1u << y;
        else
            impl_->ignored[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    RunUnlocked(this, [this] { RefilterAll(); });
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && (impl_->ignored[a] >> b & 1u);
}

// Treats an invalid layer as layer 0, whereas GetIgnoreLayerCollision answers false for one.
bool PhysicsWorld::ShouldCollideLayers(int a, int b) const {
    if (!ValidLayer(a)) a = 0;
    if (!ValidLayer(b)) b = 0;
    return !(impl_->ignored[a] >> b & 1u);
}

Vec2 PhysicsWorld::gravity() const {
    return ToVec(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 g) {
    if (!Finite(g)) {
        Log::Error("PhysicsWorld::SetGravity: non-finite gravity ignored");
        return;
    }
    world_->SetGravity(b2Vec2(g.x, g.y));
}

bool PhysicsWorld::locked() const {
    return world_->IsLocked();
}

// Runs `fn` at once, or after the step when Box2D is locked and forbids changes to bodies and
// fixtures. `owner` is the key by which ForgetDeferred cancels queued work when that object is
// unregistered.
void PhysicsWorld::RunUnlocked(const void* owner, std::function<void()> fn) {
    if (!locked()) {
        fn();
        return;
    }
    impl_->deferred.push_back(Impl::Deferred{owner, std::move(fn)});
}

// Returns null if first asked for while the world is locked, since Box2D cannot create bodies
// then.
b2Body* PhysicsWorld::groundBody() {
    if (!impl_->ground && !locked()) {
        b2BodyDef def;
        def.type = b2_staticBody;
        impl_->ground = world_->CreateBody(&def);
    }
    return impl_->ground;
}

// Refilter marks existing contacts for a new filter check and touches the broadphase proxies, so
// pairs that are now allowed get found at the next step. Bodies with contacts are woken so they
// are simulated under the new rules.
void PhysicsWorld::RefilterAll() {
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetContactList() && b->GetType() != b2_staticBody) b->SetAwake(true);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
}

// Wakes the bodies on the other side of the contacts, not `body` itself; a non-null `only` limits
// this to contacts of that fixture. Box2D's contact list also holds pairs whose boxes merely
// overlap, so near neighbours wake as well.
void PhysicsWorld::WakeTouching(b2Body* body, const b2Fixture* only) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        const b2Contact* c = e->contact;
        if (only && c->GetFixtureA() != only && c->GetFixtureB() != only) continue;
        e->other->SetAwake(true);
    }
}

// The corners may come in any order. The test is against the broadphase boxes, which are slightly
// enlarged, so a body just outside the area may wake too. Does nothing while the world is locked.
void PhysicsWorld::WakeBodiesIn(Vec2 min, Vec2 max) {
    if (!Finite(min) || !Finite(max) || locked()) return;
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            b2Body* b = f->GetBody();
            if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
            return true;
        }
    } waker;
    b2AABB box;
    box.lowerBound = b2Vec2(std::min(min.x, max.x), std::min(min.y, max.y));
    box.upperBound = b2Vec2(std::max(min.x, max.x), std::max(min.y, max.y));
    world_->QueryAABB(&waker, box);
}

int PhysicsWorld::bodyCount() const {
    return world_->GetBodyCount() - (impl_->ground ? 1 : 0);
}

int PhysicsWorld::fixtureCount() const {
    int n = 0;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

// Counts blanked entries too, because they stay in the lists until delivery.
int PhysicsWorld::pendingEvents() const {
    return static_cast<int>(impl_->pending.size() + impl_->particleHits.size());
}

void PhysicsWorld::Register(Rigidbody2D* rb) {
    if (std::find(impl_->bodies.begin(), impl_->bodies.end(), rb) == impl_->bodies.end())
        impl_->bodies.push_back(rb);
}

void PhysicsWorld::Unregister(Rigidbody2D* rb) {
    auto& v = impl_->bodies;
    v.erase(std::remove(v.begin(), v.end(), rb), v.end());
    // Hinges may refer to this body, so they are told before the pointer goes stale.
    for (HingeJoint2D* h : impl_->hinges) h->BodyGone(rb);
    impl_->ForgetDeferred(rb);
}

void PhysicsWorld::Register(Collider2D* c) {
    if (std::find(impl_->colliders.begin(), impl_->colliders.end(), c) != impl_->colliders.end())
        return;
    impl_->colliders.push_back(c);
    // Layer -1 matches no valid layer, so the first SyncTransforms always syncs a new collider
    // whatever its transform version is.
    impl_->watches.push_back(Impl::Watch{c->gameObject(), 0, -1});
}

void PhysicsWorld::Unregister(Collider2D* c) {
    auto& v = impl_->colliders;
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) {
        // Erased before the collider, because the index is computed from `it`, which the next
        // erase invalidates.
        impl_->watches.erase(impl_->watches.begin() + (it - v.begin()));
        v.erase(it);
    }
    impl_->Forget(c);
}

void PhysicsWorld::Register(HingeJoint2D* h) {
    if (std::find(impl_->hinges.begin(), impl_->hinges.end(), h) == impl_->hinges.end())
        impl_->hinges.push_back(h);
}

void PhysicsWorld::Unregister(HingeJoint2D* h) {
    auto& v = impl_->hinges;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    impl_->ForgetDeferred(h);
}

void PhysicsWorld::Register(Particle2D* p) {
    if (std::find(impl_->particles.begin(), impl_->particles.end(), p) == impl_->particles.end())
        impl_->particles.push_back(p);
}

void PhysicsWorld::Unregister(Particle2D* p) {
    auto& v = impl_->particles;
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
    for (auto* list : {&impl_->particleHits, &impl_->deliveringHits})
        for (Impl::ParticleHit& h : *list)
            if (h.particle == p) h.particle = nullptr;
}

int PhysicsWorld::particleCount() const {
    return static_cast<int>(impl_->particles.size());
}

void PhysicsWorld::QueueParticleHit(Particle2D* p, Collider2D* c, Vec2 relativeVelocity,
                                    ContactPoint2D point) {
    impl_->particleHits.push_back(Impl::ParticleHit{p, c, relativeVelocity, point});
}

// Brings Box2D up to date with the scene: bodies first, then colliders whose transform version or
// layer changed, then hinges that want a joint and have none. Does nothing during a step.
void PhysicsWorld::SyncTransforms() {
    if (locked()) return;
    for (size_t i = 0; i < impl_->bodies.size(); ++i) impl_->bodies[i]->SyncFromTransform();
    // Every collider is checked every step (a level has some 220 sand pieces), so the common
    // case, nothing moved, reads only the object and this dense list.
    for (size_t i = 0; i < impl_->colliders.size(); ++i) {
        Impl::Watch& w = impl_->watches[i];
        if (w.object->transform()->version() == w.version && w.object->layer() == w.layer) continue;
        impl_->colliders[i]->SyncFromTransform();
        // Read again after the sync, so a change made by the sync itself is not taken for a new
        // one next time.
        w.version = w.object->transform()->version();
        w.layer = w.object->layer();
    }
    for (size_t i = 0; i < impl_->hinges.size(); ++i) {
        HingeJoint2D* h = impl_->hinges[i];
        if (!h->hasJoint() && h->wantsJoint()) h->Rebuild();
    }
}

void PhysicsWorld::SyncAfterStep() {
    for (size_t i = 0; i < impl_->bodies.size(); ++i) impl_->bodies[i]->WriteToTransform();
}

// The order matters: the scene is synced first so the step sees moved objects, old begin records
// are dropped just before new ones arrive, and deferred changes run before contacts are read,
// because they may destroy some. Events are only queued here; DeliverEvents sends them.
void PhysicsWorld::Step(float dt) {
    // Written as !(dt > 0) so that NaN is refused as well as zero and negative values; infinity
    // needs the second test.
    if (!(dt > 0) || !std::isfinite(dt)) {
        Log::ErrorParts("PhysicsWorld::Step: bad time step ", dt);
        return;
    }
    if (locked()) return;
    SyncTransforms();
    impl_->begins.clear();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    impl_->RunDeferred();
    SyncAfterStep();
    impl_->Gather();
    StepParticles(dt);
}

void PhysicsWorld::StepParticles(float dt) {
    // Particles move against the world as the step left it. A particle's step changes only
    // itself, and the list only changes through enabling and disabling, which no step does.
    // Grains come in clouds: particles whose boxes start in the same cell of a grid share one
    // broadphase query of the cell's box, and each keeps what may overlap its own box. A
    // stroke's cloud is a few units across; cells of a sand piece's size make one or two
    // queries of it, where smaller ones paid the tree's descent for every few grains.
    constexpr float kCell = 6.0f;
    Impl& m = *impl_;
    m.particleGroups.clear();
    m.particleJobs.clear();
    size_t last = 0;
    for (size_t i = 0; i < m.particles.size(); ++i) {
        Particle2D* p = m.particles[i];
        b2AABB box;
        if (!p->BeginStep(*this, dt, &box)) continue;
        const int layer = p->gameObject()->layer();
        // Floor rather than a plain cast, which rounds toward zero: a corner at x = -1 belongs to
        // cell -1 and one at x = 1 to cell 0, where truncation would put both in cell 0. The layer
        // is part of the group because Candidates filters the shared query by a single layer.
        const int cx = static_cast<int>(std::floor(box.lowerBound.x / kCell));
        const int cy = static_cast<int>(std::floor(box.lowerBound.y / kCell));
        // Neighbours in the list are mostly neighbours on the field: look at the last group
        // first, then at all of them (a stroke's cloud spans a few dozen cells at most).
        auto same = [&](const Impl::ParticleGroup& g) {
            return g.cx == cx && g.cy == cy && g.layer == layer;
        };
        if (m.particleGroups.empty() || !same(m.particleGroups[last])) {
            last = 0;
            while (last < m.particleGroups.size() && !same(m.particleGroups[last])) ++last;
            if (last == m.particleGroups.size())
                m.particleGroups.push_back(Impl::ParticleGroup{cx, cy, layer, box, 0});
        }
        // Taken only after the possible push_back above, which may move the groups in memory.
        Impl::ParticleGroup& g = m.particleGroups[last];
        g.box.Combine(box);
        ++g.count;
        m.particleJobs.push_back(Impl::ParticleJob{static_cast<uint32_t>(last), p, box});
    }
    // Jobs grouped, each group in list order (a counting sort).
    size_t start = 0;
    // Turns each count into the group's first slot: counts 3, 1, 2 become 0, 3, 4. The placement
    // loop then advances these as it fills slots, so afterwards `count` no longer holds the number
    // of members.
    for (Impl::ParticleGroup& g : m.particleGroups) {
        const size_t n = static_cast<size_t>(g.count);
        g.count = static_cast<int>(start);
        start += n;
    }
    m.particleOrder.resize(m.particleJobs.size());
    for (const Impl::ParticleJob& job : m.particleJobs)
        m.particleOrder[static_cast<size_t>(m.particleGroups[job.group].count++)] = job;
    m.particleJobs.swap(m.particleOrder);
    std::vector<b2Fixture*>& found = m.particleShared;
    std::vector<b2Fixture*>& own = m.particleOwn;
    std::vector<b2AABB>& boxes = m.particleBoxes;
    for (size_t j = 0; j < m.particleJobs.size();) {
        const uint32_t group = m.particleJobs[j].group;
        const Impl::ParticleGroup& g = m.particleGroups[group];
        Candidates collect(*this, g.layer, &found);
        world_->QueryAABB(&collect, g.box);
        boxes.resize(found.size());
        // Copied once per group into a dense array, so the overlap test for each particle need not
        // go through the fixtures.
        for (size_t k = 0; k < found.size(); ++k) boxes[k] = found[k]->GetAABB(0);
        // Advances the outer index through the whole group, which is why the outer loop has no
        // increment. It works only because the jobs were sorted by group.
        for (; j < m.particleJobs.size() && m.particleJobs[j].group == group; ++j) {
            const b2AABB& mine = m.particleJobs[j].box;
            own.clear();
            for (size_t k = 0; k < found.size(); ++k)
                if (b2TestOverlap(boxes[k], mine)) own.push_back(found[k]);
            // `own` is refilled for the next particle, so its contents are good only for the
            // duration of this call.
            m.particleJobs[j].particle->FinishStep(*this, dt, own);
        }
    }
}

// Brings contacts up to date without queuing events. The next Step finds such pairs touching but
// absent from `prev` and reports them as Enter.
void PhysicsWorld::FlushPairs() {
    if (locked()) return;
    SyncTransforms();
    // A zero step finds new pairs and updates contacts; nothing moves.
    world_->Step(0.0f, 0, 0);
    impl_->RunDeferred();
}

void PhysicsWorld::DeliverEvents() {
    impl_->Deliver();
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius,
                                                        LayerMask mask) const {
    // Syncs first so that objects moved since the last step are found at their new place. While
    // the world is locked the sync does nothing and the query sees the world's current state.
    const_cast<PhysicsWorld*>(this)->SyncTransforms();
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Error("PhysicsWorld::OverlapCircleAll: bad circle");
        return {};
    }
    const b2Vec2 c(center.x, center.y);
    // A circle is a single vertex with a radius; a radius of zero makes this a point query.
    return impl_->Query(&c, 1, radius, mask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg,
                                                     LayerMask mask) const {
    const_cast<PhysicsWorld*>(this)->SyncTransforms();
    if (!Finite(center) || !Finite(size) || !std::isfinite(angleDeg)) {
        Log::Error("PhysicsWorld::OverlapBoxAll: bad box");
        return {};
    }
    // Negative sizes count by magnitude: a size of (-2, 4) gives half extents 1 and 2. The corners
    // are rotated about the centre before it is added.
    const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    const b2Rot q(angleDeg * kDegToRad);
    const b2Vec2 c(center.x, center.y);
    const b2Vec2 v[4] = {c + b2Mul(q, b2Vec2(hx, hy)), c + b2Mul(q, b2Vec2(-hx, hy)),
                         c + b2Mul(q, b2Vec2(-hx, -hy)), c + b2Mul(q, b2Vec2(hx, -hy))};
    return impl_->Query(v, 4, 0, mask);
}

std::vector<Collider2D*> PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                                     float distance, LayerMask mask) const {
    const_cast<PhysicsWorld*>(this)->SyncTransforms();
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || radius < 0 ||
        !std::isfinite(distance)) {
        Log::Error("PhysicsWorld::CircleCastAll: bad cast");
        return {};
    }
    // A negative distance counts as zero, leaving only the circle at the origin.
    const Vec2 end = origin + direction.Normalized() * std::max(distance, 0.0f);
    const b2Vec2 v[2] = {b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y)};
    // The swept circle is a capsule: the segment with the circle's radius.
    const bool moved = b2DistanceSquared(v[0], v[1]) > b2_epsilon * b2_epsilon;
    // A sweep that goes nowhere is passed as one vertex, so b2Distance is not given a segment
    // without length. Colliders already touched at the origin are included, and the order of the
    // results says nothing about distance along the sweep.
    return impl_->Query(v, moved ? 2 : 1, radius, mask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapAreaAll(Vec2 min, Vec2 max, LayerMask mask) const {
    const_cast<PhysicsWorld*>(this)->SyncTransforms();
    if (!Finite(min) || !Finite(max)) {
        Log::Error("PhysicsWorld::OverlapAreaAll: bad area");
        return {};
    }
    // Sorting the coordinates lets the caller give any two opposite corners.
    const float x0 = std::min(min.x, max.x), x1 = std::max(min.x, max.x);
    const float y0 = std::min(min.y, max.y), y1 = std::max(min.y, max.y);
    const b2Vec2 v[4] = {b2Vec2(x0, y0), b2Vec2(x1, y0), b2Vec2(x1, y1), b2Vec2(x0, y1)};
    return impl_->Query(v, 4, 0, mask);
}

// Gives the current scene's world, or without a scene one shared fallback world that lives until
// the program ends. The error is logged only the first time, so repeated calls do not flood the
// log.
PhysicsWorld& Physics() {
    if (Scene* s = Scene::current()) return s->physics();
    static PhysicsWorld fallback;
    static bool told = false;
    if (!told) {
        Log::Error("Physics(): no scene; using a detached world");
        told = true;
    }
    return fallback;
}

}  // namespace engine
