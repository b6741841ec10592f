/*
 * Copies a rendered frame into memory and measures its pixels. Mean and Fraction clip their box
 * and then fetch pixels through At; AtScreen turns y over and does the same. An empty image or box
 * gives zeros instead of failing.
 */
#include "engine/render/FrameImage.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Render.h"

namespace engine {

FrameImage FrameImage::Read(Renderer& renderer) {
    FrameImage f;
    // A failed read may already have set the size, so a fresh empty image is returned.
    if (!renderer.ReadPixels(f.rgba, f.width, f.height)) return FrameImage{};
    return f;
}

Color FrameImage::At(int x, int y) const {
    if (empty()) return Color{0, 0, 0, 0};
    // Points outside give the nearest edge pixel.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

Color FrameImage::AtScreen(Vec2 s) const {
    // In an image 100 high, y 0.5 floors to 0 and reads row 99, the bottom one.
    return At(static_cast<int>(std::floor(s.x)), height - 1 - static_cast<int>(std::floor(s.y)));
}

Color FrameImage::Mean(int x0, int y0, int x1, int y1) const {
    x0 = std::clamp(x0, 0, width), x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height), y1 = std::clamp(y1, 0, height);
    Color sum{0, 0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += At(x, y);
    // A reversed box counts as empty, not as a negative area.
    const float count = static_cast<float>(std::max(x1 - x0, 0) * std::max(y1 - y0, 0));
    return count > 0 ? sum / count : Color{0, 0, 0, 0};
}

float FrameImage::Fraction(int x0, int y0, int x1, int y1,
                           const std::function<bool(Color)>& test) const {
    x0 = std::clamp(x0, 0, width), x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height), y1 = std::clamp(y1, 0, height);
    int hits = 0, count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count)
            if (test(At(x, y))) ++hits;
    return count > 0 ? static_cast<float>(hits) / static_cast<float>(count) : 0.0f;
}

bool ColorsNear(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// The Rec. 709 weights add up to 1, so white gives 1.
float Luma(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

}  // namespace engine
