/*
 * Draws the interface's icons from formulas instead of image files. Each name in a table maps to a
 * signed distance function over a square running from -1 to 1 with y upwards, negative inside the
 * shape and positive outside. Coverage turns that distance into a soft-edged opacity, and Get
 * samples it for each texel into a white texture, which it caches by name. A new icon needs only a
 * new table entry, and Names then lists it too.
 */
#include "ui/IconArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "synth/Sdf.h"

namespace {

using namespace Sdf;

// A convex or concave polygon, corners in order.
float Polygon(P p, const std::vector<P>& v) {
    // Distances stay squared until the return, so one square root is enough. The first corner is
    // read at once, so the list must not be empty.
    float d = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        // The edge runs from corner i to the one before it; j starts at the last corner, which
        // closes the outline.
        const P e = v[j] - v[i], w = p - v[i];
        // How far along the edge the nearest point lies, held to 0..1 so that beyond an end the
        // corner counts. Two equal neighbouring corners would make this a division by zero.
        const float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        const P b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Dot(b, b));
        // Even-odd test: a ray from p towards +x flips the flag at each edge it crosses, so
        // corners may run either way round. Comparing the two sides first rules out level edges,
        // whose height would be a zero divisor, and counts a corner lying on the ray once. For the
        // "play" triangle and p = (0, 0), only the crossing at x = 0.62 lies to the right, so p is
        // inside.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}
// A stroke along a circular arc from angle a0 to a1 (degrees, counter-clockwise).
float Arc(P p, P c, float r, float a0, float a1, float halfWidth) {
    const P q = p - c;
    // atan2 gives -180 to 180, and the loop lifts the angle to a0 or above. For an arc from 40 to
    // 320, straight down comes as -90 and becomes 270, on the arc; 0 becomes 360, in the gap.
    // Angles are only raised, so a0 should not be below -180.
    float a = std::atan2(q.y, q.x) * engine::kRadToDeg;
    while (a < a0) a += 360;
    if (a <= a1) return std::fabs(Len(q) - r) - halfWidth;
    // In the gap the nearest part of the stroke is one of its ends, each a round cap of the
    // stroke's half width.
    auto end = [&](float deg) {
        const float t = deg * engine::kDegToRad;
        return Len(P{q.x - r * std::cos(t), q.y - r * std::sin(t)}) - halfWidth;
    };
    return std::min(end(a0), end(a1));
}
// Inside when inside either shape, as the smaller distance is then negative. The sign is exact,
// though deep inside an overlap the value can fall short of the true depth.
float Union(float a, float b) {
    return std::min(a, b);
}
// Inside a but not inside b. What is cut is gone only from a, so a shape joined on afterwards can
// cover the hole again.
float Cut(float a, float b) {
    return std::max(a, -b);
}

// Ten corners 36 degrees apart from the top, tips at even steps and notches at odd ones. A star of
// radius 0.78 reaches 0.78 up but only 0.63 down, so all corners are lowered by 0.04 to bring it
// nearer the middle.
std::vector<P> StarPoints(float outer, float inner) {
    std::vector<P> v;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? inner : outer;
        const float t = (90.0f + i * 36.0f) * engine::kDegToRad;
        v.push_back({r * std::cos(t), r * std::sin(t) - 0.04f});
    }
    return v;
}

// A square of four cells, the grid things snap to.
float Grid(P p) {
    float d = Cut(Box(p, {0, 0}, {0.6f, 0.6f}, 0.04f), Box(p, {0, 0}, {0.48f, 0.48f}, 0.0f));
    // The bars run to 0.55, past the frame's inner edge at 0.48, so they join it without a gap.
    d = Union(d, Segment(p, {0, -0.55f}, {0, 0.55f}, 0.06f));
    return Union(d, Segment(p, {-0.55f, 0}, {0.55f, 0}, 0.06f));
}

float Speaker(P p) {
    return Union(
        Box(p, {-0.52f, 0}, {0.16f, 0.22f}, 0.05f),
        Polygon(p, {{-0.42f, 0.22f}, {-0.02f, 0.55f}, {-0.02f, -0.55f}, {-0.42f, -0.22f}}));
}
float Note(P p) {
    float d = Union(Circle(p, {-0.42f, -0.42f}, 0.2f), Circle(p, {0.38f, -0.3f}, 0.2f));
    // The stems stand near the right edge of their heads and end within the slanted beam, which
    // hides their round tops.
    d = Union(d, Segment(p, {-0.25f, -0.42f}, {-0.25f, 0.48f}, 0.075f));
    d = Union(d, Segment(p, {0.55f, -0.3f}, {0.55f, 0.6f}, 0.075f));
    return Union(d, Polygon(p, {{-0.32f, 0.38f}, {0.62f, 0.5f}, {0.62f, 0.72f}, {-0.32f, 0.6f}}));
}
float Phone(P p) {
    // The screen sits 0.02 above the middle, leaving a wider strip below it than above.
    return Cut(Box(p, {0, 0}, {0.3f, 0.55f}, 0.1f), Box(p, {0, 0.02f}, {0.2f, 0.4f}, 0.03f));
}
// Three small shapes, as the balls carry them: circle, triangle, square.
float Symbols(P p) {
    float d = Circle(p, {-0.42f, 0.3f}, 0.24f);
    d = Union(d, Polygon(p, {{0.42f, 0.58f}, {0.16f, 0.08f}, {0.68f, 0.08f}}));
    return Union(d, Box(p, {0, -0.42f}, {0.24f, 0.24f}, 0.03f));
}
float Slash(P p) {
    return Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.09f);
}
// Crossed out: the shape with a gap around the slash, then the slash.
float Crossed(P p, float shape) {
    // The cut has half width 0.2 and the slash 0.09, leaving 0.11 clear on either side. Without it
    // the slash would melt into a shape of the same colour. The distance passed in must have been
    // taken at the same p.
    return Union(Cut(shape, Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.2f)), Slash(p));
}

using Shape = std::function<float(P)>;

// Built on the first call and never changed afterwards, so the references and iterators taken from
// it stay valid. The map keeps the names in alphabetical order.
const std::map<std::string, Shape>& Shapes() {
    static const std::map<std::string, Shape> shapes = {
        {"play",
         [](P p) {
             // Taking a constant off a distance moves the outline outwards by that much and rounds
             // its corners: the tip at 0.62 ends at 0.68.
             return Polygon(p, {{-0.38f, 0.6f}, {0.62f, 0}, {-0.38f, -0.6f}}) - 0.06f;
         }},
        {"stages",
         [](P p) {
             // Far larger than any distance in the square, so the first box replaces it.
             float d = 1e9f;
             for (float x : {-0.3f, 0.3f})
                 for (float y : {-0.3f, 0.3f}) d = Union(d, Box(p, {x, y}, {0.22f, 0.22f}, 0.08f));
             return d;
         }},
        {"settings",
         [](P p) {
             float d = Circle(p, {0, 0}, 0.5f);
             for (int i = 0; i < 8; ++i) {
                 const float t = i * 45.0f * engine::kDegToRad;
                 const P dir{std::cos(t), std::sin(t)};
                 // Teeth start at 0.3, well within the disc of radius 0.5, so they grow out of it
                 // without a seam.
                 d = Union(d, Segment(p, {dir.x * 0.3f, dir.y * 0.3f},
                                      {dir.x * 0.62f, dir.y * 0.62f}, 0.13f));
             }
             // The hole has to come last: the teeth's round inner ends reach in to 0.3 - 0.13 =
             // 0.17 and would otherwise poke into its radius of 0.22.
             return Cut(d, Circle(p, {0, 0}, 0.22f));
         }},
        {"home",
         [](P p) {
             float d = Polygon(p, {{-0.72f, 0.02f}, {0, 0.68f}, {0.72f, 0.02f}}) - 0.04f;
             d = Union(d, Box(p, {0, -0.3f}, {0.48f, 0.36f}, 0.04f));
             // The door reaches a little lower than the walls, so it is open at the ground instead
             // of leaving a sill.
             return Cut(d, Box(p, {0, -0.42f}, {0.14f, 0.26f}, 0.05f));
         }},
        {"restart",
         [](P p) {
             // Leaves a gap of 80 degrees on the right; the arrowhead sits on the end at 40
             // degrees, near (0.37, 0.31).
             const float d = Arc(p, {0, 0}, 0.48f, 40, 320, 0.12f);
             return Union(d, Polygon(p, {{0.2f, 0.12f}, {0.72f, 0.12f}, {0.6f, 0.62f}}) - 0.02f);
         }},
        {"back",
         [](P p) {
             float d = Segment(p, {-0.5f, 0}, {0.55f, 0}, 0.12f);
             d = Union(d, Segment(p, {-0.5f, 0}, {-0.08f, 0.42f}, 0.12f));
             return Union(d, Segment(p, {-0.5f, 0}, {-0.08f, -0.42f}, 0.12f));
         }},
        {"hint",
         [](P p) {
             float d = Circle(p, {0, 0.18f}, 0.42f);
             d = Union(d, Box(p, {0, -0.3f}, {0.22f, 0.16f}, 0.04f));
             d = Union(d, Box(p, {0, -0.6f}, {0.16f, 0.07f}, 0.06f));
             // The filament: a hollow in the glass.
             return Cut(d, Segment(p, {0, -0.12f}, {0, 0.2f}, 0.06f));
         }},
        {"video",
         [](P p) {
             return Union(Box(p, {-0.18f, 0}, {0.45f, 0.36f}, 0.1f),
                          Polygon(p, {{0.3f, 0}, {0.75f, 0.34f}, {0.75f, -0.34f}}));
         }},
        {"skip",
         [](P p) {
             // The first triangle's tip at -0.08 passes the second's base at -0.12, which joins
             // the two.
             float d = Polygon(p, {{-0.7f, 0.48f}, {-0.08f, 0}, {-0.7f, -0.48f}});
             d = Union(d, Polygon(p, {{-0.12f, 0.48f}, {0.5f, 0}, {-0.12f, -0.48f}}));
             return Union(d, Box(p, {0.6f, 0}, {0.08f, 0.48f}, 0.03f));
         }},
        {"sound_on",
         [](P p) {
             float d = Speaker(p);
             // Two waves around one centre, open to the right; the strokes cover radii 0.23 to
             // 0.37 and 0.49 to 0.63, so they stay apart.
             d = Union(d, Arc(p, {0.02f, 0}, 0.3f, -45, 45, 0.07f));
             return Union(d, Arc(p, {0.02f, 0}, 0.56f, -45, 45, 0.07f));
         }},
        {"sound_off",
         [](P p) {
             float d = Speaker(p);
             // The cross takes the place of the waves, so the speaker itself stays whole, unlike
             // the icons that go through Crossed.
             d = Union(d, Segment(p, {0.22f, 0.25f}, {0.68f, -0.25f}, 0.08f));
             return Union(d, Segment(p, {0.22f, -0.25f}, {0.68f, 0.25f}, 0.08f));
         }},
        {"music_on", [](P p) { return Note(p); }},
        {"music_off", [](P p) { return Crossed(p, Note(p)); }},
        {"vibrate_on",
         [](P p) {
             float d = Phone(p);
             // The sign mirrors one zigzag to both sides of the phone.
             for (float s : {-1.0f, 1.0f}) {
                 d = Union(d, Segment(p, {s * 0.48f, 0.3f}, {s * 0.6f, 0.1f}, 0.06f));
                 d = Union(d, Segment(p, {s * 0.6f, 0.1f}, {s * 0.48f, -0.1f}, 0.06f));
                 d = Union(d, Segment(p, {s * 0.48f, -0.1f}, {s * 0.6f, -0.3f}, 0.06f));
             }
             return d;
         }},
        {"vibrate_off", [](P p) { return Crossed(p, Phone(p)); }},
        {"admin",
         [](P p) {
             // A key: the bow, the shaft and two bits.
             float d = Cut(Circle(p, {-0.38f, 0.2f}, 0.3f), Circle(p, {-0.38f, 0.2f}, 0.12f));
             d = Union(d, Segment(p, {-0.16f, 0}, {0.62f, -0.5f}, 0.09f));
             d = Union(d, Segment(p, {0.3f, -0.3f}, {0.42f, -0.12f}, 0.08f));
             return Union(d, Segment(p, {0.48f, -0.41f}, {0.6f, -0.23f}, 0.08f));
         }},
        {"close",
         [](P p) {
             return Union(Segment(p, {-0.45f, -0.45f}, {0.45f, 0.45f}, 0.13f),
                          Segment(p, {-0.45f, 0.45f}, {0.45f, -0.45f}, 0.13f));
         }},
        {"star", [](P p) { return Polygon(p, StarPoints(0.78f, 0.34f)) - 0.04f; }},
        {"star_empty",
         [](P p) {
             // The same outline as "star", so swapping one for the other keeps size and place;
             // only the smaller star is hollowed out.
             const float outer = Polygon(p, StarPoints(0.78f, 0.34f)) - 0.04f;
             return Cut(outer, Polygon(p, StarPoints(0.56f, 0.24f)));
         }},
        {"check",
         [](P p) {
             return Union(Segment(p, {-0.5f, 0}, {-0.12f, -0.4f}, 0.13f),
                          Segment(p, {-0.12f, -0.4f}, {0.55f, 0.45f}, 0.13f));
         }},
        // A hook turning back to the left: the stroke taken back.
        {"undo",
         [](P p) {
             // The half circle ends at y = -0.05 + 0.42 = 0.37 and -0.05 - 0.42 = -0.47, both at x
             // = 0.08, which is where the two straight strokes start. Moving the centre or radius
             // means moving those strokes too.
             float d = Arc(p, {0.08f, -0.05f}, 0.42f, -90, 90, 0.12f);
             d = Union(d, Segment(p, {0.08f, 0.37f}, {-0.3f, 0.37f}, 0.12f));
             d = Union(d, Segment(p, {0.08f, -0.47f}, {-0.45f, -0.47f}, 0.12f));
             return Union(d,
                          Polygon(p, {{-0.62f, 0.37f}, {-0.22f, 0.68f}, {-0.22f, 0.06f}}) - 0.02f);
         }},
        // The editor's commands and palette.
        {"redo",
         [](P p) {
             // Mirrors the point rather than the shape; distances survive a reflection. The
             // numbers below repeat those of "undo", so the two have to be changed together to
             // stay a pair.
             const P q{-p.x, p.y};
             float d = Arc(q, {0.08f, -0.05f}, 0.42f, -90, 90, 0.12f);
             d = Union(d, Segment(q, {0.08f, 0.37f}, {-0.3f, 0.37f}, 0.12f));
             d = Union(d, Segment(q, {0.08f, -0.47f}, {-0.45f, -0.47f}, 0.12f));
             return Union(d,
                          Polygon(q, {{-0.62f, 0.37f}, {-0.22f, 0.68f}, {-0.22f, 0.06f}}) - 0.02f);
         }},
        {"snap_on", [](P p) { return Grid(p); }},
        {"snap_off", [](P p) { return Crossed(p, Grid(p)); }},
        {"theme",
         [](P p) {
             // A painter's palette with three dabs.
             float d = Cut(Circle(p, {0, 0}, 0.66f), Circle(p, {0.3f, -0.3f}, 0.16f));
             // The dabs are holes, since an icon has opacity but no colours of its own.
             for (const P dab : {P{-0.3f, 0.2f}, P{0.05f, 0.38f}, P{0.35f, 0.15f}})
                 d = Cut(d, Circle(p, dab, 0.12f));
             return d;
         }},
        {"bin",
         [](P p) {
             float d = Box(p, {0, -0.18f}, {0.4f, 0.48f}, 0.06f);
             d = Cut(d, Box(p, {-0.15f, -0.18f}, {0.04f, 0.32f}, 0.02f));
             d = Cut(d, Box(p, {0.15f, -0.18f}, {0.04f, 0.32f}, 0.02f));
             d = Union(d, Box(p, {0, 0.42f}, {0.56f, 0.07f}, 0.03f));
             return Union(d, Box(p, {0, 0.54f}, {0.16f, 0.08f}, 0.03f));
         }},
        {"share",
         [](P p) {
             float d = Circle(p, {-0.42f, 0}, 0.18f);
             d = Union(d, Circle(p, {0.42f, 0.42f}, 0.18f));
             d = Union(d, Circle(p, {0.42f, -0.42f}, 0.18f));
             d = Union(d, Segment(p, {-0.42f, 0}, {0.42f, 0.42f}, 0.07f));
             return Union(d, Segment(p, {-0.42f, 0}, {0.42f, -0.42f}, 0.07f));
         }},
        {"create",
         [](P p) {
             // A pencil over a plus.
             float d = Segment(p, {-0.45f, -0.45f}, {0.4f, 0.4f}, 0.14f);
             d = Union(d, Polygon(p, {{-0.66f, -0.66f}, {-0.58f, -0.3f}, {-0.3f, -0.58f}}));
             return Union(d, Segment(p, {0.48f, 0.48f}, {0.58f, 0.58f}, 0.14f));
         }},
        {"import",
         [](P p) {
             float d = Segment(p, {0, 0.62f}, {0, -0.1f}, 0.11f);
             d = Union(d, Polygon(p, {{-0.34f, 0.02f}, {0.34f, 0.02f}, {0, -0.36f}}));
             return Union(d, Box(p, {0, -0.56f}, {0.6f, 0.08f}, 0.04f));
         }},
        {"spike",
         [](P p) {
             float d = Box(p, {0, -0.45f}, {0.7f, 0.1f}, 0.03f);
             // Teeth 0.46 wide stand 0.47 apart, so they nearly touch; their bases at -0.4 lie
             // inside the plate, which ties them together.
             for (float x : {-0.47f, 0.0f, 0.47f})
                 d = Union(d, Polygon(p, {{x - 0.23f, -0.4f}, {x + 0.23f, -0.4f}, {x, 0.45f}}));
             return d;
         }},
        {"switch",
         [](P p) {
             const float d = Box(p, {0, -0.42f}, {0.7f, 0.12f}, 0.04f);
             return Union(d, Box(p, {0, -0.12f}, {0.36f, 0.12f}, 0.06f));
         }},
        {"gate",
         [](P p) {
             float d = Box(p, {-0.6f, 0}, {0.1f, 0.6f}, 0.03f);
             d = Union(d, Box(p, {0.6f, 0}, {0.1f, 0.6f}, 0.03f));
             return Union(d, Box(p, {0, 0.1f}, {0.5f, 0.12f}, 0.03f));
         }},
        {"more",
         [](P p) {
             float d = Circle(p, {-0.45f, 0}, 0.15f);
             d = Union(d, Circle(p, {0, 0}, 0.15f));
             return Union(d, Circle(p, {0.45f, 0}, 0.15f));
         }},
        {"ball",
         [](P p) {
             return Circle(p, {0, 0}, 0.5f);
         }},
        {"wall",
         [](P p) {
             return Box(p, {0, 0}, {0.7f, 0.16f}, 0.04f);
         }},
        {"peg",
         [](P p) {
             return Circle(p, {0, 0}, 0.28f);
         }},
        {"box",
         [](P p) {
             const float d = Box(p, {0, 0}, {0.5f, 0.5f}, 0.06f);
             return Cut(d, Box(p, {0, 0}, {0.32f, 0.32f}, 0.02f));
         }},
        {"board",
         [](P p) {
             const float d = Box(p, {0, 0}, {0.72f, 0.2f}, 0.08f);
             return Cut(d, Segment(p, {-0.5f, 0}, {0.5f, 0}, 0.03f));
         }},
        {"iron",
         [](P p) {
             return Cut(Circle(p, {0, 0}, 0.56f), Circle(p, {-0.18f, 0.2f}, 0.12f));
         }},
        {"trapdoor",
         [](P p) {
             float d = Segment(p, {-0.6f, 0.1f}, {0.45f, -0.3f}, 0.1f);
             // The disc is centred on the upper end of the leaf and marks its hinge.
             return Union(d, Circle(p, {-0.6f, 0.1f}, 0.18f));
         }},
        {"bomb",
         [](P p) {
             float d = Circle(p, {-0.08f, -0.1f}, 0.5f);
             d = Union(d, Box(p, {0.28f, 0.38f}, {0.12f, 0.1f}, 0.03f));
             // The fuse leaves the neck at 200 degrees, near (0.39, 0.42), and curls up to 100.
             // Points past 180 arrive from atan2 as negative angles, such as -170, and Arc lifts
             // them to 190.
             return Union(d, Arc(p, {0.62f, 0.5f}, 0.24f, 100, 200, 0.05f));
         }},
        {"cuthole",
         [](P p) {
             // Two strokes along one line, half widths 0.3 and 0.16, leave a long ring 0.14 thick.
             const float d = Segment(p, {-0.45f, -0.3f}, {0.45f, 0.3f}, 0.3f);
             return Cut(d, Segment(p, {-0.45f, -0.3f}, {0.45f, 0.3f}, 0.16f));
         }},
        {"sand",
         [](P p) {
             // A brush.
             float d = Segment(p, {0.55f, 0.55f}, {0, 0}, 0.1f);
             return Union(
                 d,
                 Polygon(p, {{-0.05f, 0.1f}, {0.1f, -0.05f}, {-0.35f, -0.65f}, {-0.65f, -0.35f}}));
         }},
        {"erase",
         [](P p) {
             // Turns the point by 45 degrees so that a level box in q appears tilted up to the
             // right: (0.5, 0.5) becomes about (0.707, 0), on the long axis. The factor 0.7071
             // keeps lengths unchanged, and with them the width of the soft edge.
             const P q{0.7071f * (p.x + p.y), 0.7071f * (p.y - p.x)};
             const float d = Box(q, {0, 0}, {0.62f, 0.3f}, 0.08f);
             return Cut(d, Box(q, {0.3f, 0}, {0.04f, 0.3f}, 0.0f));
         }},
        {"fill",
         [](P p) {
             return Box(p, {0, 0}, {0.6f, 0.6f}, 0.1f);
         }},
        {"clear",
         [](P p) {
             // The same outer box as "fill", hollowed out, so the pair reads as full and empty.
             const float d = Box(p, {0, 0}, {0.6f, 0.6f}, 0.1f);
             return Cut(d, Box(p, {0, 0}, {0.46f, 0.46f}, 0.06f));
         }},
        {"rotate",
         [](P p) {
             const float d = Arc(p, {0, 0}, 0.46f, 30, 330, 0.11f);
             return Union(d, Polygon(p, {{0.2f, 0.08f}, {0.7f, 0.08f}, {0.45f, 0.5f}}));
         }},
        {"stretch",
         [](P p) {
             float d = Segment(p, {-0.4f, 0}, {0.4f, 0}, 0.09f);
             d = Union(d, Polygon(p, {{-0.72f, 0}, {-0.36f, 0.3f}, {-0.36f, -0.3f}}));
             return Union(d, Polygon(p, {{0.72f, 0}, {0.36f, 0.3f}, {0.36f, -0.3f}}));
         }},
        {"symbols_on", [](P p) { return Symbols(p); }},
        {"symbols_off", [](P p) { return Crossed(p, Symbols(p)); }},
    };
    return shapes;
}

}  // namespace

// Copies the table's keys once, in its alphabetical order, and returns the same list from then on.
const std::vector<std::string>& IconArt::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, shape] : Shapes()) n.push_back(name);
        return n;
    }();
    return names;
}

// An unknown name gives 0 everywhere, so Get makes a fully transparent texture of it, with no
// error, and caches that as well.
float IconArt::Coverage(const std::string& name, float x, float y) {
    const auto it = Shapes().find(name);
    if (it == Shapes().end()) return 0;
    // One texel of the 128-texel square spans 2/128 icon units: a one-texel soft edge.
    const float d = it->second(P{x, y});
    // The factor of 64 turns icon units into texels. On the outline, d = 0 gives 0.5; half a texel
    // outside, d = 1/128 gives 0, and half a texel inside gives 1.
    return std::clamp(0.5f - d * (kSize / 2.0f), 0.0f, 1.0f);
}

// Each icon is drawn on its first request and its texture kept for the rest of the run; later
// callers share the same one.
engine::TexturePtr IconArt::Get(const std::string& name) {
    static std::map<std::string, engine::TexturePtr> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // All bytes start at 255 and only alpha is written below. Clear texels thus stay white, so
    // filtering cannot draw a dark fringe along the edges.
    std::vector<unsigned char> px(static_cast<size_t>(kSize) * kSize * 4, 255);
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            // Rows run top to bottom; icon y runs up.
            const float x = (col + 0.5f) / kSize * 2 - 1;
            // Samples at texel centres: row 0 gives 1 - 1/128, about 0.992, and the last row about
            // -0.992.
            const float y = 1 - (row + 0.5f) / kSize * 2;
            // Offset 3 is the alpha byte of the four. Coverage stays within 0..1, so the rounded
            // value fits a byte.
            px[(static_cast<size_t>(row) * kSize + col) * 4 + 3] =
                static_cast<unsigned char>(std::lround(Coverage(name, x, y) * 255));
        }
    }
    auto tex = std::make_shared<engine::Texture>(kSize, kSize, std::move(px), "icon_" + name);
    // Without this, filtering at the border could blend in texels from the opposite side.
    tex->repeat = false;
    cache[name] = tex;
    return tex;
}
