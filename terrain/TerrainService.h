#pragma once
// The cut operations: a cutter outline (path units) is subtracted from every sand piece that
// a physics query on the "soil" layer finds; the first remaining outline stays with the
// piece, each further one becomes a new piece. Positions and sizes are world units, angles
// degrees. Non-finite input is ignored with one log line; nothing here throws.
#include <polyclipping/clipper.hpp>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "terrain/Poly.h"
#include "terrain/TerrainHost.h"

class TerrainService {
  public:
    static constexpr engine::LayerMask kSoilMask = 1u << Zandor::Poly::kSoilLayer;  // 256
    // An animated cut throws the smaller of ceil(removed x 0.25) (removed in square world
    // units) and this many grains per piece it cuts: any sand removed gives one grain.
    static constexpr int kMaxGrainsPerCut = 1;
    // Result outlines smaller than this (square world units) count as gone.
    static constexpr double kMinPieceArea = 0.01;
    // Result outlines thinner than this on average (twice the area over the perimeter, path
    // units) are slivers nothing could touch: they count as gone too.
    static constexpr double kMinPieceWidth = 1.0;
    // Outline points closer than this (path units) to a neighbour or to the line through
    // their neighbours are dropped where that never adds sand.
    static constexpr double kCleanDistance = 2.0;
    // Inputs beyond this (world units) cannot reach the field: positions are ignored or
    // strokes clipped to it, radii and sizes held to a tenth of it.
    static constexpr float kWorldLimit = 10000.0f;

    // The one service of the game, read by new pieces for their texture.
    static inline engine::Current<TerrainService> instance;
    // Becomes `instance` unless one exists; `host` must outlive the service.
    explicit TerrainService(TerrainHost& host);
    ~TerrainService();
    TerrainService(const TerrainService&) = delete;
    TerrainService& operator=(const TerrainService&) = delete;
    TerrainHost& host() const { return host_; }

    // Round hole of `radius` at `pos`.
    void CutRoundHoleAt(engine::Vec2 pos, float radius, bool animated = false);
    // Whether any sand lies within `radius` of `pos`.
    bool SoilAt(engine::Vec2 pos, float radius) const;
    // Rectangle of `size` at `pos`, turned by `angle` degrees; effect size 0.
    void CutBoxHoleAt(engine::Vec2 pos, engine::Vec2 size, float angle, bool animated = false);
    // Capsule of half-width `radius` from `fromPos` to `toPos`, built once for all pieces;
    // the effect plays at `toPos`.
    void CutRoundedLine(engine::Vec2 fromPos, engine::Vec2 toPos, float radius,
                        bool animated = false);
    // The collider's first path scaled by `scaleUp` at `pos`; never animated.
    void CutPolygon(engine::Vec2 pos, const engine::PolygonCollider2D& collider, float scaleUp);
    // Rounds a square corner (angle 0, 90, 180 or 270; others cut nothing); never animated.
    void CutRoundedCorner(engine::Vec2 pos, float radius, int angle);
    // Star of the two radii at `pos`; animated on high-end devices.
    void CutExplosionHoleAt(engine::Vec2 pos, float outerRadius, float innerRadius);

    // Subtracts `cutterPath` from `piece`. Returns the sand removed (square world units).
    // No outline left switches the piece off. When `animated` and sand went, an emitter
    // from pool 0 at `cutPosition` gets (grains, `radius`, sand texture) and the digging
    // sound restarts if sound is on.
    float cutHole(engine::Vec2 cutPosition, Zandor::Poly& piece, const ClipperLib::Path& cutterPath,
                  bool animated, float radius);

    // The outlines left when `cutter` is taken from `subject`: Clipper's difference (even-odd)
    // simplified (positive filling), cleaned, fragments dropped, and any hole opened by
    // splitting the subject through it, so every outline is a simple counterclockwise piece.
    static ClipperLib::Paths Carve(const ClipperLib::Path& subject, const ClipperLib::Path& cutter);

  private:
    void CutAll(const std::vector<engine::Collider2D*>& found, engine::Vec2 cutPosition,
                const ClipperLib::Path& cutter, bool animated, float radius);
    Zandor::Poly* SpawnPiece(const ClipperLib::Path& outline);
    void PlayEffect(engine::Vec2 cutPosition, float removed, float radius);

    TerrainHost& host_;
};
