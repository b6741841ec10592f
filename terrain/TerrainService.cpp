// The cut operations and the outline geometry behind them.
//   input guards ............ Finite, OutOfReach, ClipSegment
//   cleaning ................ CleanOutline (conservative point removal), Tidy (fragments)
//   Clipper ................. SharedClipper, StrictUnion, MarkTouches, DifferenceSimplified
//   holes ................... SplitAt, CarveAtDepth
//   TerrainService .......... Carve, cutHole, SpawnPiece, PlayEffect, the six cut operations
#include "terrain/TerrainService.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "support/PoolSkill.h"
#include "support/PrefabManager.h"
#include "support/SandEmitter.h"
#include "terrain/Cutters.h"

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using engine::Vec2;
using Zandor::Poly;

namespace {

constexpr float kMaxRadius = TerrainService::kWorldLimit / 10.0f;
// How far past a stroke's edge a sleeping body is woken (world units).
constexpr float kWakeMargin = 0.5f;
// Below this (square world units) a cut counts as having removed nothing.
constexpr float kMinRemovedArea = 1e-4f;
// Holes are opened by splitting at most this many times in a row.
constexpr int kMaxHoleSplits = 4;

template <typename... F>
bool Finite(F... values) {
    return (std::isfinite(values) && ...);
}

void Ignore(const char* op) {
    engine::Log::ErrorParts("terrain: ", op, " ignored, non-finite input");
}

bool OutOfReach(Vec2 p) {
    return std::fabs(p.x) > TerrainService::kWorldLimit ||
           std::fabs(p.y) > TerrainService::kWorldLimit;
}

engine::PhysicsWorld* World() {
    engine::Scene* s = engine::Scene::current();
    return s ? &s->physics() : nullptr;
}

// Clips the segment to the square of kWorldLimit (Liang-Barsky); false when it misses it.
bool ClipSegment(Vec2& from, Vec2& to) {
    const float L = TerrainService::kWorldLimit;
    const Vec2 d = to - from;
    float t0 = 0.0f, t1 = 1.0f;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {from.x + L, L - from.x, from.y + L, L - from.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return false;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    const Vec2 start = from;
    from = start + d * t0;
    to = start + d * t1;
    return true;
}

// Twice the signed area of abc, exact for any Clipper coordinate.
__int128 Cross(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) -
           static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
}

double DistanceSquared(const IntPoint& a, const IntPoint& b) {
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y);
    return dx * dx + dy * dy;
}

// Whether b adds next to nothing to the outline: close to a neighbour, or close to the
// line through its neighbours.
bool NearlyRedundant(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    constexpr double d2 = TerrainService::kCleanDistance * TerrainService::kCleanDistance;
    if (DistanceSquared(a, b) <= d2 || DistanceSquared(b, c) <= d2) return true;
    const double ac2 = DistanceSquared(a, c);
    if (ac2 == 0) return true;
    const double twice = static_cast<double>(Cross(a, b, c));
    return twice * twice <= d2 * ac2;
}

// Whether no other point of the outline lies in the closed triangle of corner i.
bool EarIsEmpty(const Path& p, size_t i) {
    const size_t n = p.size();
    const IntPoint& a = p[(i + n - 1) % n];
    const IntPoint& b = p[i];
    const IntPoint& c = p[(i + 1) % n];
    for (size_t k = 0; k < n; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        const IntPoint& q = p[k];
        if (Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0) return false;
    }
    return true;
}

// Drops near-duplicate and near-collinear points of a counterclockwise outline, but only
// convex or straight ones whose ear is empty: each removal cuts off a sliver of sand (never
// adds any) and leaves the outline simple.
void CleanOutline(Path& p) {
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3;) {
            const size_t n = p.size();
            const IntPoint& a = p[(i + n - 1) % n];
            const IntPoint& c = p[(i + 1) % n];
            if (Cross(a, p[i], c) >= 0 && NearlyRedundant(a, p[i], c) && EarIsEmpty(p, i)) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
}

// One clipper reused for every operation: its buffers survive, which saves a good part of
// each small cut. Every use finishes before the next begins.
ClipperLib::Clipper& SharedClipper(bool strictlySimple, bool preserveCollinear = false) {
    thread_local ClipperLib::Clipper clipper;
    clipper.Clear();
    clipper.StrictlySimple(strictlySimple);
    clipper.PreserveCollinear(preserveCollinear);
    return clipper;
}

// A strictly simple union with positive filling. Keeping collinear points lets a point that
// was added on an edge survive long enough to be split at.
Paths StrictUnion(const Paths& in, bool preserveCollinear) {
    ClipperLib::Clipper& simplify = SharedClipper(true, preserveCollinear);
    simplify.AddPaths(in, ClipperLib::ptSubject, true);
    Paths out;
    simplify.Execute(ClipperLib::ctUnion, out, ClipperLib::pftPositive, ClipperLib::pftPositive);
    return out;
}

// Whether v lies within one path unit of the inside of segment ab (not of its ends).
bool Touches(const IntPoint& a, const IntPoint& b, const IntPoint& v) {
    const double abx = double(b.X - a.X), aby = double(b.Y - a.Y);
    const double along = double(v.X - a.X) * abx + double(v.Y - a.Y) * aby;
    const double ab2 = abx * abx + aby * aby;
    if (along <= 0 || along >= ab2) return false;
    const double cross = static_cast<double>(Cross(a, b, v));
    return cross * cross < ab2;
}

// Adds to each outline, as a point of its own, every point of it that lies on one of its
// other edges or within one unit of it. Clipper's strictly simple output splits outlines
// only where two points coincide, and its rounding can leave a point touching an edge or
// poking a fraction of a unit through it; marked, such a point becomes a split.
// Returns whether there was any.
bool MarkTouches(Paths& paths) {
    bool any = false;
    for (Path& p : paths) {
        const size_t n = p.size();
        std::vector<std::pair<size_t, IntPoint>> touches;  // (edge, point near it)
        for (size_t e = 0; e < n; ++e) {
            const IntPoint& a = p[e];
            const IntPoint& b = p[(e + 1) % n];
            const cInt x0 = std::min(a.X, b.X) - 1, x1 = std::max(a.X, b.X) + 1;
            const cInt y0 = std::min(a.Y, b.Y) - 1, y1 = std::max(a.Y, b.Y) + 1;
            for (const IntPoint& v : p) {
                if (v.X < x0 || v.X > x1 || v.Y < y0 || v.Y > y1 || v == a || v == b) continue;
                if (Touches(a, b, v)) touches.emplace_back(e, v);
            }
        }
        if (touches.empty()) continue;
        any = true;
        // Points along each edge in order from its start.
        std::sort(touches.begin(), touches.end(), [&](const auto& s, const auto& t) {
            if (s.first != t.first) return s.first < t.first;
            return DistanceSquared(p[s.first], s.second) < DistanceSquared(p[t.first], t.second);
        });
        Path marked;
        marked.reserve(n + touches.size());
        size_t t = 0;
        for (size_t e = 0; e < n; ++e) {
            marked.push_back(p[e]);
            for (; t < touches.size() && touches[t].first == e; ++t)
                marked.push_back(touches[t].second);
        }
        p = std::move(marked);
    }
    return any;
}

// The difference with even-odd filling, then what SimplifyPolygons does with positive
// filling (a strictly simple union), on the shared clipper; points touching an edge of
// their own outline are split apart too.
Paths DifferenceSimplified(const Path& subject, const Path& cutter) {
    ClipperLib::Clipper& diff = SharedClipper(false);
    diff.AddPath(subject, ClipperLib::ptSubject, true);
    diff.AddPath(cutter, ClipperLib::ptClip, true);
    Paths out;
    diff.Execute(ClipperLib::ctDifference, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    Paths simple = StrictUnion(out, false);
    for (int pass = 0; pass < 3 && MarkTouches(simple); ++pass) simple = StrictUnion(simple, true);
    return simple;
}

double Perimeter(const Path& p) {
    double sum = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        sum += std::sqrt(DistanceSquared(p[j], p[i]));
    return sum;
}

// Cleans outer outlines and drops fragments; holes stay (negative area).
void Tidy(Paths& paths) {
    constexpr double kMinArea = TerrainService::kMinPieceArea * 1e4;  // square path units
    for (Path& p : paths)
        if (ClipperLib::Area(p) > 0) CleanOutline(p);
    std::erase_if(paths, [](const Path& p) {
        if (p.size() < 3) return true;
        const double area = std::fabs(ClipperLib::Area(p));
        return area < kMinArea || 2 * area < TerrainService::kMinPieceWidth * Perimeter(p);
    });
}

// The parts of `subject` left and right of the vertical line at x.
Paths SplitAt(const Path& subject, cInt x) {
    cInt minX = subject[0].X, maxX = minX, minY = subject[0].Y, maxY = minY;
    for (const IntPoint& q : subject) {
        minX = std::min(minX, q.X);
        maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y);
        maxY = std::max(maxY, q.Y);
    }
    Paths parts;
    for (const auto& [lo, hi] : {std::pair{minX - 1, x}, std::pair{x, maxX + 1}}) {
        ClipperLib::Clipper& clipper = SharedClipper(false);
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(Path{{lo, minY - 1}, {hi, minY - 1}, {hi, maxY + 1}, {lo, maxY + 1}},
                        ClipperLib::ptClip, true);
        Paths half;
        clipper.Execute(ClipperLib::ctIntersection, half, ClipperLib::pftEvenOdd,
                        ClipperLib::pftEvenOdd);
        parts.insert(parts.end(), half.begin(), half.end());
    }
    return parts;
}

Paths CarveAtDepth(const Path& subject, const Path& cutter, int splitsLeft) {
    Paths out = DifferenceSimplified(subject, cutter);
    Tidy(out);
    auto hole =
        std::find_if(out.begin(), out.end(), [](const Path& p) { return ClipperLib::Area(p) < 0; });
    if (hole == out.end()) return out;
    if (splitsLeft == 0) {
        std::erase_if(out, [](const Path& p) { return ClipperLib::Area(p) < 0; });
        return out;
    }
    // A hole cannot be a piece of its own: cut the subject through the hole so that each
    // side keeps an open notch instead.
    const auto [lo, hi] = std::minmax_element(
        hole->begin(), hole->end(), [](const IntPoint& a, const IntPoint& b) { return a.X < b.X; });
    const cInt x = lo->X + (hi->X - lo->X) / 2;
    Paths result;
    for (const Path& part : SplitAt(subject, x)) {
        Paths carved = CarveAtDepth(part, cutter, splitsLeft - 1);
        result.insert(result.end(), carved.begin(), carved.end());
    }
    return result;
}

// Whether b is a with its points started elsewhere.
bool SameOutline(const Path& a, const Path& b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    const auto start = std::find(b.begin(), b.end(), a[0]);
    if (start == b.end()) return false;
    const size_t offset = static_cast<size_t>(start - b.begin());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[(i + offset) % b.size()]) return false;
    return true;
}

SandEmitter* FindEmitter(engine::GameObject* obj) {
    for (const auto& c : obj->components())
        if (auto* e = dynamic_cast<SandEmitter*>(c.get())) return e;
    return nullptr;
}

void Bounds(const Path& p, Vec2& min, Vec2& max) {
    min = max = Cutters::ToWorld(p[0]);
    for (const IntPoint& q : p) {
        const Vec2 w = Cutters::ToWorld(q);
        min = Vec2{std::min(min.x, w.x), std::min(min.y, w.y)};
        max = Vec2{std::max(max.x, w.x), std::max(max.y, w.y)};
    }
}

}  // namespace

TerrainService::TerrainService(TerrainHost& host) : host_(host) {
    instance.Claim(this);
}

TerrainService::~TerrainService() {
    instance.Release(this);
}

Paths TerrainService::Carve(const Path& subject, const Path& cutter) {
    Paths out = CarveAtDepth(subject, cutter, kMaxHoleSplits);
    // Clipper rounds crossings to whole units, which can push a new point just outside the
    // old outline. When that outweighs what the cutter took (a graze), keep the piece as it
    // was, so that a cut never adds sand.
    double left = 0;
    for (const Path& p : out) left += ClipperLib::Area(p);
    if (left > std::fabs(ClipperLib::Area(subject))) return Paths{subject};
    return out;
}

float TerrainService::cutHole(Vec2 cutPosition, Poly& piece, const Path& cutterPath, bool animated,
                              float radius) {
    Paths result;
    try {
        result = Carve(piece.path, cutterPath);
    } catch (const std::exception& e) {
        engine::Log::ErrorParts("terrain: cut failed, piece kept: ", e.what());
        return 0;
    }
    if (result.empty()) {
        piece.gameObject()->SetActive(false);
        return piece.area;
    }
    float removed = piece.area;
    // An untouched outline comes back as it was (perhaps from another starting point);
    // rebuilding it would change nothing.
    if (result.size() > 1 || !SameOutline(result[0], piece.path)) piece.UpdateMesh(result[0]);
    removed -= piece.area;
    for (size_t i = 1; i < result.size(); ++i)
        if (Poly* added = SpawnPiece(result[i])) removed -= added->area;
    if (animated) PlayEffect(cutPosition, removed, radius);
    return removed;
}

Poly* TerrainService::SpawnPiece(const Path& outline) {
    const Prefab* prefab =
        PrefabManager::instance ? PrefabManager::instance->getPrefab("Poly") : nullptr;
    if (!prefab) {
        engine::Log::Error("prefab not found: Poly");
        return nullptr;
    }
    // The piece wakes as the outline rather than as a square to be reshaped at once.
    engine::GameObject* obj = InstantiateWith(*prefab, [&](engine::GameObject* o) {
        if (Poly* p = o->GetComponent<Poly>()) p->StartAs(outline);
    });
    Poly* piece = obj ? obj->GetComponent<Poly>() : nullptr;
    if (!piece) return nullptr;
    obj->SetName("Poly");
    obj->transform()->SetParent(host_.soilParent(), true);
    host_.AddLevelObject(obj);
    return piece;
}

void TerrainService::PlayEffect(Vec2 cutPosition, float removed, float radius) {
    if (!(removed > kMinRemovedArea)) return;
    // The smaller of ceil(removed x 0.25) and 1: one grain per piece a cut bites into. A
    // stroke cuts a few pieces every frame, which keeps a steady trickle of sand in the air
    // without flooding the physics world with grains.
    const int count = std::min(static_cast<int>(std::ceil(removed * 0.25f)), kMaxGrainsPerCut);
    if (PoolSkill::current)
        if (engine::GameObject* obj = PoolSkill::current->GetPoolObject(
                0, engine::Vec3{cutPosition.x, cutPosition.y, 0}, engine::Vec3{}))
            if (SandEmitter* emitter = FindEmitter(obj))
                emitter->Init(count, radius, host_.sandTexture());
    if (host_.soundOn())
        if (engine::AudioSource* source = host_.sandLoopSource()) source->Play();
}

void TerrainService::CutAll(const std::vector<engine::Collider2D*>& found, Vec2 cutPosition,
                            const Path& cutter, bool animated, float radius) {
    // Pieces made by these cuts are not in `found`: they are what the cutter left.
    std::vector<Poly*> pieces;
    for (engine::Collider2D* c : found)
        if (c && c->gameObject())
            if (Poly* p = c->gameObject()->GetComponent<Poly>()) pieces.push_back(p);
    for (Poly* p : pieces)
        if (p->gameObject()->activeInHierarchy())
            cutHole(cutPosition, *p, cutter, animated, radius);
}

bool TerrainService::SoilAt(Vec2 pos, float radius) const {
    engine::PhysicsWorld* world = World();
    return world && Finite(pos.x, pos.y, radius) && radius >= 0 &&
           !world->OverlapCircleAll(pos, radius, kSoilMask).empty();
}

void TerrainService::CutRoundHoleAt(Vec2 pos, float radius, bool animated) {
    if (!Finite(pos.x, pos.y, radius)) return Ignore("CutRoundHoleAt");
    engine::PhysicsWorld* world = World();
    if (!world || radius <= 0 || OutOfReach(pos)) return;
    radius = std::min(radius, kMaxRadius);
    const auto found = world->OverlapCircleAll(pos, radius, kSoilMask);
    if (found.empty()) return;
    CutAll(found, pos, Cutters::GetCutterTouchPath(pos, pos, radius), animated, radius);
}

void TerrainService::CutBoxHoleAt(Vec2 pos, Vec2 size, float angle, bool animated) {
    if (!Finite(pos.x, pos.y, size.x, size.y, angle)) return Ignore("CutBoxHoleAt");
    engine::PhysicsWorld* world = World();
    if (!world || size.x == 0 || size.y == 0 || OutOfReach(pos)) return;
    size = Vec2{std::clamp(size.x, -2 * kMaxRadius, 2 * kMaxRadius),
                std::clamp(size.y, -2 * kMaxRadius, 2 * kMaxRadius)};
    const auto found =
        world->OverlapBoxAll(pos, Vec2{std::fabs(size.x), std::fabs(size.y)}, angle, kSoilMask);
    if (found.empty()) return;
    CutAll(found, pos, Cutters::GetCutterBoxPath(pos, size, angle), animated, 0);
}

void TerrainService::CutRoundedLine(Vec2 fromPos, Vec2 toPos, float radius, bool animated) {
    if (!Finite(fromPos.x, fromPos.y, toPos.x, toPos.y, radius)) return Ignore("CutRoundedLine");
    engine::PhysicsWorld* world = World();
    if (!world || radius <= 0 || !ClipSegment(fromPos, toPos)) return;
    radius = std::min(radius, kMaxRadius);
    const Vec2 d = toPos - fromPos;
    const float distance = d.Length();
    // A touch that has not moved is a round hole; a cast needs a direction.
    const auto found =
        distance > engine::kNormalizeEpsilon
            ? world->CircleCastAll(fromPos, radius, d / distance, distance, kSoilMask)
            : world->OverlapCircleAll(fromPos, radius, kSoilMask);
    if (found.empty()) return;
    CutAll(found, toPos, Cutters::GetCutterTouchPath(toPos, fromPos, radius), animated, radius);
    // Whatever rests against the sand the stroke took must feel it gone, asleep or not.
    const Vec2 reach{radius + kWakeMargin, radius + kWakeMargin};
    world->WakeBodiesIn(Vec2{std::min(fromPos.x, toPos.x), std::min(fromPos.y, toPos.y)} - reach,
                        Vec2{std::max(fromPos.x, toPos.x), std::max(fromPos.y, toPos.y)} + reach);
}

void TerrainService::CutPolygon(Vec2 pos, const engine::PolygonCollider2D& collider,
                                float scaleUp) {
    if (!Finite(pos.x, pos.y, scaleUp)) return Ignore("CutPolygon");
    engine::PhysicsWorld* world = World();
    if (!world || OutOfReach(pos)) return;
    const Path cutter = Cutters::GetPathForCollider(pos, collider, scaleUp);
    if (cutter.size() < 3) return;
    Vec2 min, max;
    if (collider.hasFixtures()) {
        std::tie(min, max) = collider.bounds();
    } else {
        Bounds(cutter, min, max);  // no fixtures yet: the cutter's own extent
    }
    const auto found = world->OverlapBoxAll((min + max) * 0.5f, max - min, 0.0f, kSoilMask);
    if (found.empty()) return;
    CutAll(found, pos, cutter, false, 0);
}

void TerrainService::CutRoundedCorner(Vec2 pos, float radius, int angle) {
    if (!Finite(pos.x, pos.y, radius)) return Ignore("CutRoundedCorner");
    engine::PhysicsWorld* world = World();
    const bool square = angle == 0 || angle == 90 || angle == 180 || angle == 270;
    if (!world || !square || radius <= 0 || OutOfReach(pos)) return;
    radius = std::min(radius, kMaxRadius);
    const Path cutter = Cutters::GetCutterRoundedCornerPath(pos, radius, angle);
    Vec2 min, max;
    Bounds(cutter, min, max);
    const auto found = world->OverlapAreaAll(min, max, kSoilMask);
    if (found.empty()) return;
    CutAll(found, pos, cutter, false, 0);
}

void TerrainService::CutExplosionHoleAt(Vec2 pos, float outerRadius, float innerRadius) {
    if (!Finite(pos.x, pos.y, outerRadius, innerRadius)) return Ignore("CutExplosionHoleAt");
    engine::PhysicsWorld* world = World();
    if (!world || outerRadius <= 0 || OutOfReach(pos)) return;
    outerRadius = std::min(outerRadius, kMaxRadius);
    innerRadius = std::clamp(innerRadius, -kMaxRadius, kMaxRadius);
    const float reach = std::max(outerRadius, std::fabs(innerRadius));
    const auto found = world->OverlapCircleAll(pos, reach, kSoilMask);
    if (found.empty()) return;
    CutAll(found, pos, Cutters::GetCutterExplosionPath(pos, outerRadius, innerRadius),
           host_.isHighEnd(), (outerRadius + innerRadius) / 2);
}
