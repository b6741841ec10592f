/*
 * Paints two white discs into one texture and builds nine-slice geometry that can draw them as
 * rounded or soft-edged rectangles. MakeAtlas and DiscSlice share the cell size and radius, so the
 * texture coordinates match the painted pixels. AddSliced places a 4 by 4 grid of vertices,
 * matching each local cut line with one in the picture, and works with any texture and slice.
 */
#include "engine/widgets/WidgetArt.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kCell = 128;        // one disc per cell, side by side
constexpr float kRadius = 60.0f;  // leaves a clear margin so mipmaps do not bleed
constexpr float kAtlasW = 2.0f * kCell, kAtlasH = kCell;

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

TexturePtr MakeAtlas() {
    // Colour starts white everywhere and only alpha is written below, so filtering at a disc's
    // edge blends in no dark pixels.
    std::vector<unsigned char> px(static_cast<size_t>(kAtlasW) * kCell * 4, 255);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < 2 * kCell; ++x) {
            const int cell = x / kCell;
            const float dx = static_cast<float>(x % kCell) + 0.5f - kCell / 2.0f;
            const float dy = static_cast<float>(y) + 0.5f - kCell / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            float a;
            if (cell == 0) {
                // Alpha is 1 up to a distance of 59.5, 0.5 at 60 and 0 from 60.5 on.
                a = std::clamp(kRadius - d + 0.5f, 0.0f, 1.0f);  // one pixel of antialiasing
            } else {
                // The soft disc is opaque out to 0.15 × 60 = 9 pixels and clear at 60. The power
                // of 1.5 thins the tail: a fall of 0.5 becomes about 0.35.
                const float fall = 1.0f - Smoothstep(0.15f, 1.0f, d / kRadius);
                a = fall * std::sqrt(fall);
            }
            px[(static_cast<size_t>(y) * 2 * kCell + x) * 4 + 3] =
                static_cast<unsigned char>(a * 255.0f + 0.5f);
        }
    auto t = std::make_shared<Texture>(2 * kCell, kCell, std::move(px), "widget_atlas");
    t->repeat = false;
    return t;
}

// The border equals the radius, so both inner cuts meet at the disc's centre and the stretched
// middle samples solid white. For cell 0, u runs from 4/256 to 124/256 with the cuts at 64/256.
WidgetArt::Slice DiscSlice(int cell) {
    const float cx = (cell + 0.5f) * kCell;
    const float cy = kCell / 2.0f;
    return WidgetArt::Slice{
        Vec4{(cx - kRadius) / kAtlasW, (cy - kRadius) / kAtlasH, (cx + kRadius) / kAtlasW,
             (cy + kRadius) / kAtlasH},
        Vec4{kRadius / kAtlasW, kRadius / kAtlasH, kRadius / kAtlasW, kRadius / kAtlasH}};
}

}  // namespace

TexturePtr WidgetArt::Atlas() {
    // Built on the first call; the static pointer then keeps the texture alive after callers drop
    // theirs.
    static const TexturePtr atlas = MakeAtlas();
    return atlas;
}

WidgetArt::Slice WidgetArt::HardDisc() {
    return DiscSlice(0);
}
WidgetArt::Slice WidgetArt::SoftDisc() {
    return DiscSlice(1);
}
Vec2 WidgetArt::SolidUV() {
    return Vec2{0.5f * kCell / kAtlasW, 0.5f};
}

void WidgetArt::AddSliced(UIDrawList& list, const TexturePtr& texture, const Affine2& toScreen,
                          const Rect& r, Vec4 border, const Slice& slice, Color bottom, Color top,
                          UIBlend blend) {
    if (r.width <= 0 || r.height <= 0) return;
    // Borders wider than the rectangle shrink together, keeping their ratio.
    const float kx = border.x + border.z > r.width ? r.width / (border.x + border.z) : 1.0f;
    // For example, borders of 30 + 30 in a height of 40 scale by 2/3 to about 20 each, leaving no
    // middle.
    const float ky = border.y + border.w > r.height ? r.height / (border.y + border.w) : 1.0f;
    const float xs[4] = {r.x, r.x + border.x * kx, r.x + r.width - border.z * kx, r.x + r.width};
    const float ys[4] = {r.y, r.y + border.y * ky, r.y + r.height - border.w * ky, r.y + r.height};
    const float us[4] = {slice.uv.x, slice.uv.x + slice.border.x, slice.uv.z - slice.border.z,
                         slice.uv.z};
    const float vs[4] = {slice.uv.y, slice.uv.y + slice.border.y, slice.uv.w - slice.border.w,
                         slice.uv.w};
    const uint32_t base = list.Begin(texture, blend);
    for (int j = 0; j < 4; ++j) {
        const Color c = Lerp(bottom, top, (ys[j] - r.y) / r.height);
        for (int i = 0; i < 4; ++i)
            list.AddVertex(toScreen.Apply(Vec2{xs[i], ys[j]}), Vec2{us[i], vs[j]}, c);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Collapsed strips emit no triangles, but their vertices were still added, so the
            // index arithmetic below holds.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            // a is the cell's lower-left vertex; a + 1 is to its right, a + 4 above it and a + 5
            // diagonally opposite.
            const uint32_t a = base + static_cast<uint32_t>(j * 4 + i);
            list.AddTriangle(a, a + 1, a + 5);
            list.AddTriangle(a, a + 5, a + 4);
        }
}

}  // namespace engine
