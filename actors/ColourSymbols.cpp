/*
 * Draws the colour symbols in code and puts the one matching a ball's colour on its badge. A shape
 * is a signed distance in a square from -1 to 1 with y up; Soft turns that distance into coverage,
 * and Texture combines the coverage of the shape and of its widened outline into pixels. Each
 * texture is built on first request and then shared by the badges that need it. SetColour picks
 * the picture, while Follow handles only rotation and visibility.
 */
#include "actors/ColourSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "support/GameSettings.h"

namespace {

struct P {
    float x, y;
};

// Signed distance to a convex polygon given counter-clockwise (negative inside).
float ConvexDistance(P p, const std::vector<P>& v) {
    float inside = -1e9f, outside = 0;
    for (size_t i = 0, n = v.size(); i < n; ++i) {
        const P a = v[i], b = v[(i + 1) % n];
        const float ex = b.x - a.x, ey = b.y - a.y, len = std::sqrt(ex * ex + ey * ey);
        const float d = ((p.x - a.x) * ey - (p.y - a.y) * ex) / len;  // outward positive
        // Inside, all edge distances are negative and the largest belongs to the nearest edge; one
        // positive value is enough to put the point outside.
        inside = std::max(inside, d);
        if (d > 0) {
            const float h =
                std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (len * len), 0.f, 1.f);
            const float dx = p.x - a.x - ex * h, dy = p.y - a.y - ey * h;
            outside = std::max(outside, std::sqrt(dx * dx + dy * dy));
        }
    }
    return inside > 0 ? std::max(outside, inside) : inside;
}

std::vector<P> Regular(int corners, float radius, float startDeg) {
    std::vector<P> v;
    for (int k = 0; k < corners; ++k) {
        const float a = (startDeg + 360.0f * k / corners) * engine::kDegToRad;
        v.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return v;
}

float StarDistance(P p) {
    // Five points.
    const float outer = 0.78f, inner = 0.34f;
    // The pentagon in the middle, then a triangle out to each tip.
    float d = ConvexDistance(p, Regular(5, inner, 126));
    // For k = 0 the tip points straight up at 90 degrees, between inner corners at 54 and 126,
    // which are also corners of the pentagon. Running each piece back to the centre makes it
    // overlap the pentagon, so no seam shows.
    for (int k = 0; k < 5; ++k) {
        const float a = (90.0f + 72.0f * k) * engine::kDegToRad;
        const float l = (90.0f + 72.0f * k + 36.0f) * engine::kDegToRad;
        const float r = (90.0f + 72.0f * k - 36.0f) * engine::kDegToRad;
        const std::vector<P> tip{{inner * std::cos(r), inner * std::sin(r)},
                                 {outer * std::cos(a), outer * std::sin(a)},
                                 {inner * std::cos(l), inner * std::sin(l)},
                                 {0, 0}};
        // The smaller of two signed distances describes the union of the shapes.
        d = std::min(d, ConvexDistance(p, tip));
    }
    return d;
}

float Distance(ColourSymbol s, P p) {
    switch (s) {
        case ColourSymbol::Circle:
            return std::sqrt(p.x * p.x + p.y * p.y) - 0.55f;
        case ColourSymbol::Triangle:
            // Adding 0.12 to y moves the triangle down by that much: its top corner lands at 0.62
            // and its base at -0.49.
            return ConvexDistance({p.x, p.y + 0.12f}, Regular(3, 0.74f, 90));
        case ColourSymbol::Square:
            // Square corners reach well past the circle's edge, so the two never read alike.
            return ConvexDistance(p, Regular(4, 0.9f, 45));
        case ColourSymbol::Diamond:
            return ConvexDistance(p, {{0, -0.8f}, {0.56f, 0}, {0, 0.8f}, {-0.56f, 0}});
        case ColourSymbol::Star:
            return StarDistance(p);
    }
    return 1;
}

constexpr float kRim = 0.16f;  // rim width, symbol units

// Two symbol units span kSize texels, so the factor converts d to texels. The edge itself gives
// 0.5, half a texel inside gives 1 and half a texel outside gives 0.
float Soft(float d) {
    // One texel of soft edge.
    return std::clamp(0.5f - d * (ColourSymbols::kSize / 2.0f), 0.0f, 1.0f);
}

}  // namespace

ColourSymbol SymbolFor(BallItem::BallColor color) {
    const int v = static_cast<int>(color);
    // The second modulo keeps negative values in range: with five symbols, -1 becomes 4, and 7
    // wraps to 2.
    return static_cast<ColourSymbol>(((v % kColourSymbolCount) + kColourSymbolCount) %
                                     kColourSymbolCount);
}

const char* SymbolName(ColourSymbol s) {
    // The order must follow the values of ColourSymbol, which index this array directly.
    static const char* names[] = {"circle", "triangle", "square", "diamond", "star"};
    return names[static_cast<int>(s)];
}

float ColourSymbols::Fill(ColourSymbol s, float x, float y) {
    return Soft(Distance(s, {x, y}));
}

// Subtracting the rim width grows the shape outwards, so this covers the fill and the rim together
// and is never less than Fill.
float ColourSymbols::Outline(ColourSymbol s, float x, float y) {
    return Soft(Distance(s, {x, y}) - kRim);
}

engine::TexturePtr ColourSymbols::Texture(ColourSymbol s) {
    static std::array<engine::TexturePtr, kColourSymbolCount> cache;
    // A reference into the cache, so the assignment further down also stores the texture for later
    // calls.
    engine::TexturePtr& tex = cache[static_cast<int>(s)];
    if (tex) return tex;
    std::vector<unsigned char> px(static_cast<size_t>(kSize) * kSize * 4, 0);
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            const float x = (col + 0.5f) / kSize * 2 - 1;
            // Row 0 is the top of the picture, hence the flipped y.
            const float y = 1 - (row + 0.5f) / kSize * 2;
            const float fill = Fill(s, x, y), all = Outline(s, x, y);
            unsigned char* p = &px[(static_cast<size_t>(row) * kSize + col) * 4];
            // White inside, a dark rim around it (colour is not premultiplied).
            const float white = all > 0 ? fill / all : 0;
            // Grey runs from 30 in the rim to 255 inside; a pixel with fill 0.5 and full outline
            // gets 143. Alpha comes from the outline alone, so the rim is opaque too.
            const auto c = static_cast<unsigned char>(std::lround(30 + 225 * white));
            p[0] = p[1] = p[2] = c;
            p[3] = static_cast<unsigned char>(std::lround(all * 255));
        }
    }
    tex = std::make_shared<engine::Texture>(kSize, kSize, std::move(px),
                                            std::string("symbol_") + SymbolName(s));
    tex->repeat = false;
    return tex;
}

void SymbolBadge::SetColour(BallItem::BallColor color) {
    symbol = SymbolFor(color);
    if (renderer && renderer->material())
        renderer->material()->SetTexture("_MainTex", ColourSymbols::Texture(symbol));
}

void SymbolBadge::Start() {
    Follow();
}

void SymbolBadge::LateUpdate() {
    Follow();
}

// Upright whatever the body does, and there only while the switch is on.
void SymbolBadge::Follow() {
    transform()->SetEulerAngles({});
    // SetEnabled is called only when the setting differs from the state last applied, though
    // Follow runs every frame.
    if (renderer && shown_ != GameSettings::symbolsOn) {
        shown_ = GameSettings::symbolsOn;
        renderer->SetEnabled(shown_);
    }
}
