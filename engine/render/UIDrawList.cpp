/*
 * Collects interface geometry into shared vertex and index arrays, plus commands that each cover a
 * run of indices. Callers use Begin, then AddVertex, then AddTriangle with indices counted from
 * Begin's result; AddQuad does all three.
 */
#include "engine/render/UIDrawList.h"

#include <algorithm>

namespace engine {

void UIDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

uint32_t UIDrawList::Begin(const TexturePtr& texture, UIBlend blend) {
    const int end = static_cast<int>(indices_.size());
    // Only the last command is compared: joining an earlier one would change the drawing order.
    const bool same = !commands_.empty() && commands_.back().texture == texture &&
                      commands_.back().blend == blend;
    if (!same) commands_.push_back(Command{texture, blend, end, 0});
    return static_cast<uint32_t>(vertices_.size());
}

void UIDrawList::AddVertex(Vec2 pos, Vec2 uv, Color c) {
    vertices_.push_back(UIVertex{pos, uv, Pack(c)});
}

void UIDrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (commands_.empty()) commands_.push_back(Command{nullptr, UIBlend::Alpha, 0, 0});
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    commands_.back().indexCount += 3;
}

void UIDrawList::AddQuad(const TexturePtr& texture, const Vec2 corners[4], const Vec2 uvs[4],
                         Color c, UIBlend blend) {
    const uint32_t base = Begin(texture, blend);
    for (int i = 0; i < 4; ++i) AddVertex(corners[i], uvs[i], c);
    // With base 8 the triangles are 8, 9, 10 and 8, 10, 11.
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

uint32_t UIDrawList::Pack(Color c) {
    auto byte = [](float v) {
        // Clamping keeps a channel out of its neighbours' bits; adding 0.5 rounds, so 0.5 becomes
        // 128.
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

}  // namespace engine
