#include "synth/IconSynth.h"

#include <algorithm>
#include <cmath>

#include "synth/Sdf.h"

namespace {

using namespace Sdf;

// The channel a finger dug: a winding path from the ball down to the basket.
constexpr P kChannel[] = {{0.27f, 0.2f}, {0.62f, 0.36f}, {0.36f, 0.56f}, {0.66f, 0.76f}};
float Channel(P p) {
    float d = 1e9f;
    for (int i = 0; i + 1 < 4; ++i) d = std::min(d, Segment(p, kChannel[i], kChannel[i + 1], 0));
    return d - 0.085f;
}
// The basket: the lower half of a ring around (0.66, 0.76).
float Basket(P p) {
    const P c{0.66f, 0.74f};
    const float ring = std::fabs(Len(p - c) - 0.105f) - 0.025f;
    return std::max(ring, c.y - 0.01f - p.y);
}

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Coverage of a shape from its signed distance, one pixel of soft edge.
float Cover(float d, float pixel) {
    return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
}
// A fixed grain pattern, so every size of the icon shows the same sand.
float Grain(P p) {
    const float n = std::sin(p.x * 431.7f + std::sin(p.y * 97.3f) * 3.1f) *
                    std::sin(p.y * 389.1f + std::sin(p.x * 71.9f) * 2.7f);
    return n * 0.5f + 0.5f;
}

}  // namespace

std::vector<unsigned char> IconSynth::Draw(int size) {
    std::vector<unsigned char> rgba(static_cast<size_t>(std::max(size, 0)) * size * 4, 0);
    if (size <= 0) return rgba;
    const float pixel = 1.0f / size;
    const Rgb sandLight{0.96f, 0.80f, 0.50f}, sandDark{0.86f, 0.63f, 0.33f};
    const Rgb skyTop{0.36f, 0.22f, 0.62f}, skyBottom{0.16f, 0.10f, 0.34f};
    const Rgb rim{0.55f, 0.36f, 0.18f}, red{0.90f, 0.18f, 0.20f}, redDark{0.62f, 0.08f, 0.12f};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const P p{(x + 0.5f) * pixel, (y + 0.5f) * pixel};
            const float tile = Cover(Box(p, P{0.5f, 0.5f}, P{0.47f, 0.47f}, 0.19f), pixel);
            if (tile <= 0) continue;
            Rgb c = Mix(sandLight, sandDark, p.y * 0.7f + Grain(p) * 0.25f);
            // The channel shows the dusk behind the sand, with a darker rim where it was cut.
            const float channel = Channel(p);
            c = Mix(c, rim, Cover(channel - 0.02f, pixel) * 0.8f);
            c = Mix(c, Mix(skyTop, skyBottom, p.y), Cover(channel, pixel));
            c = Mix(c, redDark, Cover(Basket(p), pixel));
            // The ball, lit from the top left.
            const P ball{0.27f, 0.2f};
            const float ballCover = Cover(Len(p - ball) - 0.075f, pixel);
            if (ballCover > 0) {
                const float light = std::clamp(1.0f - Len(p - P{0.25f, 0.17f}) / 0.09f, 0.0f, 1.0f);
                c = Mix(c, Mix(red, Rgb{1, 0.85f, 0.85f}, light * light * 0.8f), ballCover);
            }
            unsigned char* o = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            o[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            o[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            o[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            o[3] = static_cast<unsigned char>(std::lround(tile * 255));
        }
    }
    return rgba;
}
