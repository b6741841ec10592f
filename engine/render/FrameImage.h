#pragma once
// A frame read back from a renderer, with the few statistics screenshot checks use: a pixel
// under a screen point, the mean colour of a region, the share of a region that passes a
// test. Rows run top to bottom as ReadPixels gives them; regions are half-open pixel boxes
// [x0, x1) × [y0, y1) counted from the top, clipped to the image.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Renderer;

struct FrameImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // The renderer's last frame; empty (width 0) when it cannot be read.
    static FrameImage Read(Renderer& renderer);
    bool empty() const { return width <= 0 || height <= 0; }
    Color At(int x, int yFromTop) const;
    // The pixel under a screen point with y up (Camera::WorldToScreenPoint's convention).
    Color AtScreen(Vec2 screen) const;
    Color Mean(int x0, int y0, int x1, int y1) const;
    float Fraction(int x0, int y0, int x1, int y1, const std::function<bool(Color)>& test) const;
    float Fraction(const std::function<bool(Color)>& test) const {
        return Fraction(0, 0, width, height, test);
    }
};

// Every channel of a and b (alpha ignored) within `tolerance`.
bool ColorsNear(Color a, Color b, float tolerance);
float Luma(Color c);

}  // namespace engine
