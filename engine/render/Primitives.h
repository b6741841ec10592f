#pragma once
// Generated meshes for the game's objects. All sizes in world units, meshes centred on their
// object's origin unless a call says otherwise; the camera looks along +z, so "front" faces
// point to -z. Every call returns a new mesh that the caller owns (shared pointer).
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Render.h"

namespace engine {

class Primitives {
  public:
    // UV sphere; segments around y, rings from pole to pole (both at least 3). The defaults
    // give a 24-sided outline seen from the front, smooth at the size balls are on screen.
    static MeshPtr Sphere(float radius, int segments = 18, int rings = 12);
    // Axis-aligned box of `size`, centred on `center`.
    static MeshPtr Box(Vec3 size, Vec3 center = {});
    // Closed cylinder of `radius` and `length`, centred; along z (a disc facing the camera)
    // unless alongY, which stands it upright like a post.
    static MeshPtr Cylinder(float radius, float length, int segments = 24, bool alongY = false);
    // Flat rectangle in the x-y plane facing the camera, UV 0..1.
    static MeshPtr Quad(float width, float height);
    // A prism: `outline` in x-y extruded from z = zMin to zMax. The outline must be
    // star-shaped around its centroid (every convex polygon is): the faces are fans from it.
    static MeshPtr Prism(const std::vector<Vec2>& outline, float zMin, float zMax);
    // Five-or-more-pointed star prism of the given depth, centred, first point up.
    static MeshPtr Star(float outerRadius, float innerRadius, int points, float depth);
    // The outline of a rectangle of `size` with corners rounded by `cornerRadius`.
    static std::vector<Vec2> RoundedRect(Vec2 size, float cornerRadius, int cornerSegments = 4);
    // One mesh made of several convex x-y parts extruded alike (a cup from its walls).
    static MeshPtr Parts(const std::vector<std::vector<Vec2>>& convexParts, float zMin, float zMax);
    // A bomb: a sphere of `radius` with a short fuse stub on top.
    static MeshPtr Bomb(float radius);
    // All meshes in one, in order.
    static MeshPtr Merge(const std::vector<MeshPtr>& meshes);
};

}  // namespace engine
