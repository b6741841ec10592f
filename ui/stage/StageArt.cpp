/*
 * Draws the stage icons from distance formulas and builds the small widgets that show them. Icon
 * looks in its cache and calls Draw on a miss; Draw finds the formula in Shapes, samples it once
 * per pixel and turns the distance into coverage in the alpha channel. Formulas join parts by
 * taking the smaller distance and cut a hole with a negated one. Panel and IconButton rest on
 * Node, which makes the object and its rectangle, and IconButton joins both halves by placing an
 * Icon on a disc.
 */
#include "ui/stage/StageArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace StageArt {
namespace {

using engine::Vec2;
// Draw also takes the width of the soft edge from this, one pixel, so a larger size gives a
// crisper edge on the same shape.
constexpr int kSize = 128;

// Signed distances in icon units (the icon spans 0..1 with y up); negative inside.
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    // h is how far from a to b the nearest point lies. Holding it to 0..1 makes points beyond an
    // end measure to that end, which gives strokes round caps.
    const float h =
        std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    const Vec2 d = pa - ba * h;
    return std::sqrt(d.x * d.x + d.y * d.y) - radius;
}

// `half` includes the rounding: the box is shrunk by radius, then the distance is reduced by it.
// For the lock's body (half 0.30, radius 0.06) a point at x 0.80, level with the centre, gives qx
// = 0.06 and a result of 0: exactly on the edge.
float Box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const float qx = std::fabs(p.x - centre.x) - half.x + radius;
    const float qy = std::fabs(p.y - centre.y) - half.y + radius;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Convex polygon given counter-clockwise; rounded by `radius`.
float Convex(Vec2 p, const std::vector<Vec2>& pts, float radius) {
    // Inside, the nearest edge has the largest, least negative side value. Outside, that value
    // falls short near a corner, so the distance to the edges as segments is used instead.
    float inside = -1e9f, outside = 1e9f;
    bool out = false;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        const Vec2 e = b - a;
        const float len = std::sqrt(e.x * e.x + e.y * e.y);
        // The sign depends on the counter-clockwise order; clockwise points would turn the
        // interior into the outside.
        const float side = ((p.x - a.x) * e.y - (p.y - a.y) * e.x) / len;  // > 0: outside
        inside = std::max(inside, side);
        if (side > 0) out = true;
        outside = std::min(outside, Segment(p, a, b, 0));
    }
    // Subtracting radius pushes the outline outward: the play triangle's left edge, given at x
    // 0.34, is drawn at 0.29.
    return (out ? outside : inside) - radius;
}

float Lock(Vec2 p) {
    const float body = Box(p, {0.5f, 0.36f}, {0.30f, 0.22f}, 0.06f);
    // The shackle: a ring's upper half over the body.
    const Vec2 c{0.5f, 0.58f};
    const float r = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y));
    float ring = std::fabs(r - 0.18f) - 0.055f;
    // Below its centre the ring would curve inward, so two straight legs replace it at 0.5 -/+
    // 0.18, where the half ring ends. They stop at y 0.45, hidden in the body, whose top is 0.36 +
    // 0.22 = 0.58.
    if (p.y < c.y)
        ring = std::min(Segment(p, {0.32f, c.y}, {0.32f, 0.45f}, 0.055f),
                        Segment(p, {0.68f, c.y}, {0.68f, 0.45f}, 0.055f));
    const float keyhole =
        std::min(Box(p, {0.5f, 0.31f}, {0.035f, 0.07f}, 0.03f),
                 std::sqrt((p.x - 0.5f) * (p.x - 0.5f) + (p.y - 0.39f) * (p.y - 0.39f)) - 0.055f);
    // The smaller distance joins body and shackle; the larger of that and the negated keyhole cuts
    // the hole, as points within the keyhole turn positive.
    return std::max(std::min(body, ring), -keyhole);
}

const std::map<std::string, std::function<float(Vec2)>>& Shapes() {
    static const std::map<std::string, std::function<float(Vec2)>> shapes = {
        {"lock", Lock},
        {"play",
         [](Vec2 p) {
             return Convex(p, {{0.34f, 0.20f}, {0.80f, 0.5f}, {0.34f, 0.80f}}, 0.05f);
         }},
        {"check",
         [](Vec2 p) {
             return std::min(Segment(p, {0.20f, 0.52f}, {0.42f, 0.28f}, 0.085f),
                             Segment(p, {0.42f, 0.28f}, {0.82f, 0.74f}, 0.085f));
         }},
        {"left",
         [](Vec2 p) {
             return std::min(Segment(p, {0.60f, 0.18f}, {0.30f, 0.5f}, 0.085f),
                             Segment(p, {0.30f, 0.5f}, {0.60f, 0.82f}, 0.085f));
         }},
        {"right",
         [](Vec2 p) {
             return std::min(Segment(p, {0.40f, 0.18f}, {0.70f, 0.5f}, 0.085f),
                             Segment(p, {0.70f, 0.5f}, {0.40f, 0.82f}, 0.085f));
         }},
        {"close",
         [](Vec2 p) {
             return std::min(Segment(p, {0.24f, 0.24f}, {0.76f, 0.76f}, 0.085f),
                             Segment(p, {0.24f, 0.76f}, {0.76f, 0.24f}, 0.085f));
         }},
        {"list",
         [](Vec2 p) {
             float d = 1e9f;
             for (float y : {0.27f, 0.5f, 0.73f}) {
                 d = std::min(d, Segment(p, {0.38f, y}, {0.80f, y}, 0.055f));
                 d = std::min(d, Segment(p, {0.21f, y}, {0.21f, y}, 0.065f));
             }
             return d;
         }},
        {"cards",
         [](Vec2 p) {
             return std::min({Box(p, {0.5f, 0.5f}, {0.20f, 0.31f}, 0.06f),
                              Box(p, {0.16f, 0.5f}, {0.07f, 0.22f}, 0.04f),
                              Box(p, {0.84f, 0.5f}, {0.07f, 0.22f}, 0.04f)});
         }},
    };
    return shapes;
}

engine::TexturePtr Draw(const std::string& name) {
    // Only the alpha byte is written below, so the colour stays white even where the icon is
    // clear.
    std::vector<unsigned char> px(static_cast<size_t>(kSize) * kSize * 4, 255);
    const auto it = Shapes().find(name);
    const float aa = 1.0f / kSize;
    for (int row = 0; row < kSize; ++row)
        for (int x = 0; x < kSize; ++x) {
            // Rows run top to bottom; the shapes are drawn with y up.
            const Vec2 p{(static_cast<float>(x) + 0.5f) / kSize,
                         1.0f - (static_cast<float>(row) + 0.5f) / kSize};
            // An unknown name counts as far outside at every pixel, which makes its alpha 0
            // throughout.
            const float d = it == Shapes().end() ? 1.0f : it->second(p);
            // The soft edge is one pixel wide: d = 0 gives 0.5, stored as 128; d = -1/256, half a
            // pixel inside, gives full cover and +1/256 gives none.
            const float a = std::clamp(0.5f - d / aa, 0.0f, 1.0f);
            px[(static_cast<size_t>(row) * kSize + x) * 4 + 3] =
                static_cast<unsigned char>(a * 255.0f + 0.5f);
        }
    auto t = std::make_shared<engine::Texture>(kSize, kSize, std::move(px), "icon_" + name);
    t->repeat = false;
    return t;
}

}  // namespace

engine::TexturePtr Icon(const std::string& name) {
    static std::map<std::string, engine::TexturePtr> cache;
    // A new name gets a null entry here, which Draw then fills. Later calls share that texture, so
    // changing it would show wherever the icon is used.
    auto& t = cache[name];
    if (!t) t = Draw(name);
    return t;
}

}  // namespace StageArt

#include "engine/core/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "ui/UIArt.h"

namespace StageArt {

engine::GameObject* Node(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 pos, engine::Vec2 size, engine::Vec2 pivot) {
    engine::GameObject* o = parent->gameObject()->scene()->CreateObject(name, parent);
    auto* r = o->AddComponent<engine::RectTransform>();
    // With both anchors on one point, sizeDelta is the true size. A caller that spreads the
    // anchors afterwards must see to sizeDelta too, as it then counts as a difference from the
    // parent's size.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

engine::Image* Panel(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                     engine::Vec2 pos, engine::Vec2 size, engine::Color color, float radius) {
    auto* img = Node(parent, name, anchor, pos, size)->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = radius;
    img->raycastTarget = false;
    return img;
}

engine::Text* Label(engine::Transform* parent, const std::string& text, float fontSize,
                    engine::Color color, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 box) {
    engine::GameObject* owner = parent->gameObject();
    return UIArt::Label(*owner->scene(), owner, text, fontSize, color, anchor, pos, box);
}

engine::Button* IconButton(engine::Transform* parent, const std::string& name,
                           const std::string& icon, engine::Vec2 anchor, engine::Vec2 pos,
                           float size, engine::Color color) {
    engine::GameObject* o = Node(parent, name, anchor, pos, {size, size});
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    // Half the size as corner radius turns the square into a disc.
    img->cornerRadius = size / 2;
    img->shading = 0.12f;
    img->shadow = true;
    auto* b = o->AddComponent<engine::Button>();
    // StageScreen finds this child by the name "Icon" to swap its sprite, so the name must stay.
    auto* glyph = Node(o->transform(), "Icon", {0.5f, 0.5f}, {}, {size * 0.62f, size * 0.62f})
                      ->AddComponent<engine::Image>();
    glyph->sprite = Icon(icon);
    glyph->color = kCream;
    glyph->raycastTarget = false;
    return b;
}

// cols must be above 0. With 5 columns, cell 100 and gap 10 a row is 540 wide; slot 7 is column 2,
// row 1, so x = -270 + 50 + 220 = 0 and y = -(50 + 110) = -160.
engine::Vec2 GridSlot(int i, int cols, float cell, float gap) {
    const int col = i % cols, row = i / cols;
    const float rowWidth = static_cast<float>(cols) * cell + static_cast<float>(cols - 1) * gap;
    return engine::Vec2{-rowWidth / 2 + cell / 2 + static_cast<float>(col) * (cell + gap),
                        -(cell / 2 + static_cast<float>(row) * (cell + gap))};
}

}  // namespace StageArt
