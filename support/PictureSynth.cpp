/*
 * Paints five landscapes procedurally and returns them as textures. Make turns a name into a scene
 * number and a size, and Draw runs that scene's painter on a blank image, makes it opaque and
 * converts it to bytes. The painters work from back to front, sky first, so the order of their
 * calls is the depth order and later shapes hide earlier ones. Most positions are fractions of the
 * width and height, which lets one painter serve both the square and the tall format. Skylines are
 * functions from x to y that FillBelow turns into ground.
 */
#include "support/PictureSynth.h"

#include <functional>

#include "support/SynthTools.h"

using synth::Clamp01;
using synth::Hex;
using synth::Image;
using synth::kTwoPi;
using synth::Rgb;
using synth::Rng;
using synth::Smooth;

namespace {

// Rows run top to bottom (as in a PNG); every coordinate here is in pixels, y down.

void SkyGradient(Image& img, float y0, float y1, Rgb top, Rgb bottom) {
    // Covers the whole picture, rows below y1 included, so a scene has to call it before anything
    // else. Rows are sampled at their centre, hence the 0.5.
    for (int y = 0; y < img.h; ++y) {
        const Rgb c = synth::Mix(top, bottom, Smooth(y0, y1, y + 0.5f));
        for (int x = 0; x < img.w; ++x) img.Set(x, y, c);
    }
}

// Paints everything below the curve y = top(x), anti-aliased along the curve. The colour is
// asked per pixel with the depth below the curve (pixels) and the curve's slope there.
struct Spot {
    // What a colour callback learns about a pixel. x and y are the pixel's centre. depth can dip
    // to just above -0.5 in the row the curve crosses. A positive slope means that the ground
    // falls away to the right, because y grows downwards.
    float x, y, depth, slope;
};
template <typename Top, typename Colour>
void FillBelow(Image& img, Top top, Colour colour) {
    for (int x = 0; x < img.w; ++x) {
        const float t = top(x + 0.5f);
        // The slope is measured over 8 pixels centred on the column, which evens out small ripples
        // in the curve.
        const float slope = (top(x + 4.5f) - top(x - 3.5f)) / 8.0f;
        const int y0 = std::max(0, static_cast<int>(std::floor(t)));
        for (int y = y0; y < img.h; ++y) {
            // Coverage is the part of the pixel below the curve: with t = 10.7, row 10 gets 0.3
            // and row 11 gets 1.
            const float cov = Clamp01(y + 1.0f - t);
            img.Blend(x, y, colour(Spot{x + 0.5f, y + 0.5f, y + 0.5f - t, slope}), cov);
        }
    }
}

// Filled triangle with a one-pixel soft edge.
void Triangle(Image& img, float ax, float ay, float bx, float by, float cx, float cy, Rgb c,
              float opacity = 1) {
    const float minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
    const float minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    // The sign of the area makes edge distances positive inside for either winding, so callers may
    // list the corners in any order. The corners must differ, since each distance is divided by
    // its edge's length.
    const float sgn = area < 0 ? -1.0f : 1.0f;
    auto edge = [&](float x0, float y0, float x1, float y1, float px, float py) {
        const float len = std::hypot(x1 - x0, y1 - y0);
        return sgn * ((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)) / len;
    };
    for (int y = std::max(0, static_cast<int>(minY) - 1);
         y <= std::min(img.h - 1, static_cast<int>(maxY) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(minX) - 1);
             x <= std::min(img.w - 1, static_cast<int>(maxX) + 1); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The smallest of the three distances is the one to the nearest border line: 0 there
            // gives half coverage, half a pixel inwards gives full coverage.
            const float d = std::min({edge(ax, ay, bx, by, px, py), edge(bx, by, cx, cy, px, py),
                                      edge(cx, cy, ax, ay, px, py)});
            img.Blend(x, y, c, Clamp01(d + 0.5f) * opacity);
        }
}

void Ellipse(Image& img, float cx, float cy, float rx, float ry, Rgb c, float opacity = 1) {
    for (int y = std::max(0, static_cast<int>(cy - ry) - 1);
         y <= std::min(img.h - 1, static_cast<int>(cy + ry) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(cx - rx) - 1);
             x <= std::min(img.w - 1, static_cast<int>(cx + rx) + 1); ++x) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            // Scaling by the smaller radius is exact for circles and an approximation otherwise.
            // One pixel beyond the long end of a 20 by 4 ellipse, d is 0.05 * 4 = 0.2 and coverage
            // 0.3, so the tips are softer than the flat sides.
            const float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
            img.Blend(x, y, c, Clamp01(0.5f - d) * opacity);
        }
}

void Glow(Image& img, float cx, float cy, float r, Rgb c, float strength) {
    for (int y = std::max(0, static_cast<int>(cy - r));
         y < std::min(img.h, static_cast<int>(cy + r) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(cx - r));
             x < std::min(img.w, static_cast<int>(cx + r) + 1); ++x) {
            const float t = Clamp01(1 - std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r);
            // Squaring gives a bright core and a faint rim: halfway out a quarter of the strength
            // is left, and at r nothing, so the box needs no margin.
            img.Blend(x, y, c, t * t * strength);
        }
}

// Overlapping puffs on a flat ellipse that gives the cloud its base. The ellipse reaches 2 * s to
// either side of cx, so the cloud is about 4 * s wide.
void Cloud(Image& img, float cx, float cy, float s, Rgb c) {
    img.Disc(cx, cy, s, c, 0.95f);
    img.Disc(cx - s * 1.1f, cy + s * 0.35f, s * 0.7f, c, 0.95f);
    img.Disc(cx + s * 1.15f, cy + s * 0.3f, s * 0.75f, c, 0.95f);
    img.Disc(cx + s * 0.4f, cy - s * 0.45f, s * 0.75f, c, 0.95f);
    Ellipse(img, cx, cy + s * 0.55f, s * 2.0f, s * 0.45f, c, 0.95f);
}

// A sum of sines across the picture: a gentle skyline around `base`.
float Hills(float x, float w, float base, float amp, float phase, int lobes) {
    const float u = x / w;
    // The weights add up to 1, so the result stays within amp of base. The first sine makes lobes
    // / 2 waves across the picture; the uneven factors of the other two hide the repetition.
    return base - amp * (0.6f * std::sin(kTwoPi * (u * lobes * 0.5f) + phase) +
                         0.3f * std::sin(kTwoPi * (u * lobes * 1.3f) + phase * 2.1f) +
                         0.1f * std::sin(kTwoPi * (u * lobes * 3.1f) + phase * 0.7f));
}

// ---- 0: desert dunes ----

// Dunes: smooth swells with sharper crests (a sine folded towards its top).
float DuneTop(float x, float w, float base, float amp, float phase, int lobes) {
    const float u = x / w;
    const float a = 0.5f + 0.5f * std::sin(kTwoPi * u * lobes * 0.5f + phase);
    const float b = 0.5f + 0.5f * std::sin(kTwoPi * u * lobes * 0.8f + phase * 1.7f);
    // Squaring a narrows the crests and widens the troughs. Both a and b lie between 0 and 1, so
    // the dune rises from base by at most 2 * amp and does not sink below it.
    return base - amp * (1.4f * a * a + 0.6f * b);
}

void Dunes(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.55f;
    SkyGradient(img, 0, hz, Hex(0x79C3EE), Hex(0xFFDDB0));
    Glow(img, w * 0.72f, hz * 0.45f, w * 0.35f, Hex(0xFFF4D0), 0.55f);
    img.Disc(w * 0.72f, hz * 0.45f, w * 0.09f, Hex(0xFFF8DC), 1);
    struct Layer {
        float base, amp, phase;
        int lobes;
        uint32_t lit, shade;
    };
    const Layer layers[] = {{hz + h * 0.02f, h * 0.035f, 0.4f, 3, 0xEDC38A, 0xD9A566},
                            {hz + h * 0.12f, h * 0.05f, 2.2f, 2, 0xF0BC72, 0xD29550},
                            {hz + h * 0.27f, h * 0.07f, 4.1f, 2, 0xF6CB84, 0xDDA35C}};
    // The layers are listed from far to near, and each starts lower and covers the foot of the one
    // before.
    for (const Layer& L : layers) {
        auto top = [&](float x) { return DuneTop(x, w, L.base, L.amp, L.phase, L.lobes); };
        FillBelow(img, top, [&](const Spot& p) {
            // The slope facing the sun (on the right) is lit, the crest brightest.
            Rgb c = synth::Mix(Hex(L.shade), Hex(L.lit), Smooth(-0.35f, 0.35f, p.slope));
            return c * (1.04f - 0.08f * Clamp01(p.depth / (h * 0.12f)));
        });
    }
    // A small cactus on the near dune.
    const float cx = w * 0.2f,
                cy = DuneTop(w * 0.2f, w, layers[2].base, layers[2].amp, layers[2].phase, 2);
    // The foot of the cactus comes from DuneTop with the near layer's values and a lobe count
    // written out as 2, so that number must follow layers[2].lobes or the plant leaves the ground.
    const Rgb green = Hex(0x3F8F4A);
    const float s = w / 256.0f;
    // Discs set one pixel apart merge into round-ended bars. The trunk runs 4 * s below the crest
    // so that no gap shows where the sand slopes.
    for (float y = cy - 44 * s; y < cy + 4 * s; y += 1) img.Disc(cx, y, 6 * s, green, 1);
    for (float y = cy - 30 * s; y < cy - 14 * s; y += 1) img.Disc(cx - 13 * s, y, 4 * s, green, 1);
    for (float x = cx - 13 * s; x < cx; x += 1) img.Disc(x, cy - 14 * s, 4 * s, green, 1);
    for (float y = cy - 38 * s; y < cy - 20 * s; y += 1) img.Disc(cx + 12 * s, y, 4 * s, green, 1);
    for (float x = cx; x < cx + 12 * s; x += 1) img.Disc(x, cy - 20 * s, 4 * s, green, 1);
}

// ---- 1: beach by the sea ----

void Beach(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.5f;
    SkyGradient(img, 0, hz, Hex(0x5FB8F2), Hex(0xD4F0FF));
    Glow(img, w * 0.2f, hz * 0.3f, w * 0.3f, Hex(0xFFFBE0), 0.6f);
    img.Disc(w * 0.2f, hz * 0.3f, w * 0.075f, Hex(0xFFFDE8), 1);
    Cloud(img, w * 0.62f, hz * 0.32f, w * 0.06f, Hex(0xFFFFFF));
    Cloud(img, w * 0.88f, hz * 0.55f, w * 0.04f, Hex(0xF4FAFF));
    // Sea from the horizon down, with glinting wave dashes.
    for (int y = static_cast<int>(hz); y < img.h; ++y) {
        // t reaches 1 at hz + 0.3 * h, which is 0.8 * h, the height of the shore, so the palest
        // water meets the sand.
        const float t = Clamp01((y - hz) / (h * 0.3f));
        const Rgb c = synth::Mix(Hex(0x2C86C8), Hex(0x4DC3DB), t);
        for (int x = 0; x < img.w; ++x) img.Set(x, y, c);
    }
    Rng rng(77);
    for (int k = 0; k < 60; ++k) {
        // The power crowds the dashes towards the horizon: a draw of 0.5 becomes 0.33. Together
        // with the length growing with y - hz, this gives the sea its perspective.
        const float y = hz + 3 + std::pow(rng.Uniform(), 1.6f) * h * 0.28f;
        const float x = rng.Range(0, w), len = 3 + (y - hz) * 0.12f;
        Ellipse(img, x, y, len, 0.6f + (y - hz) * 0.01f, Hex(0xE6F7FF), 0.55f);
    }
    // A sailing boat near the horizon.
    const float bx = w * 0.7f, by = hz - 1, s = w / 256.0f;
    // The hull is two overlapping triangles that share the deck line.
    Triangle(img, bx - 12 * s, by, bx + 12 * s, by, bx + 8 * s, by + 5 * s, Hex(0x7A4A2A));
    Triangle(img, bx - 8 * s, by + 4 * s, bx + 12 * s, by, bx - 12 * s, by, Hex(0x7A4A2A));
    Triangle(img, bx, by - 2 * s, bx, by - 26 * s, bx + 14 * s, by - 3 * s, Hex(0xFFFFFF));
    Triangle(img, bx - 2 * s, by - 2 * s, bx - 2 * s, by - 20 * s, bx - 12 * s, by - 3 * s,
             Hex(0xF2F2F2));
    // Wet sand, foam and the dry beach in front.
    const float shore = h * 0.8f;
    auto wet = [&](float x) { return Hills(x, w, shore - h * 0.03f, h * 0.015f, 1.0f, 3); };
    // The curve is raised by 1.5 pixels and the first 3 pixels below it are white, which centres
    // the foam on the line of wet. The dry sand is filled afterwards and covers the lower part of
    // this fill.
    FillBelow(
        img, [&](float x) { return wet(x) - 1.5f; },
        [&](const Spot& p) { return p.depth < 3 ? Hex(0xFFFFFF) : Hex(0xDCC08A); });
    FillBelow(
        img, [&](float x) { return Hills(x, w, shore, h * 0.02f, 2.3f, 2); },
        [&](const Spot& p) {
            // The ripple changes brightness by up to 3% and grows in over the first 10 pixels, so
            // the edge of the sand stays even.
            return Hex(0xF6E2B3) *
                   (1.0f - 0.03f * std::sin(p.x * 0.3f + p.y * 0.7f) * Clamp01(p.depth / 10));
        });
}

// ---- 2: red canyon ----

float Mesa(float x, float left, float right, float height, float soft) {
    // Rises over soft pixels before left, stays at height up to right and falls over the next soft
    // pixels. With w = 256, the first mesa below is full from 12.8 to 76.8 and gone at 89.6.
    return height * Smooth(left - soft, left, x) * (1 - Smooth(right, right + soft, x));
}

Rgb Strata(Rgb base, float y, float scale) {
    // band stays within 1.5 either way, so brightness varies by at most 9%. It depends on y alone,
    // which keeps the layers level whatever the outline; a larger scale gives thicker ones.
    const float band = std::sin(y / scale) + 0.5f * std::sin(y / scale * 2.7f + 1.0f);
    return base * (1.0f + 0.06f * band);
}

void Canyon(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.58f;
    SkyGradient(img, 0, hz, Hex(0x8CC7EA), Hex(0xFFD8A8));
    Glow(img, w * 0.5f, hz, w * 0.6f, Hex(0xFFE2B5), 0.4f);
    Cloud(img, w * 0.3f, hz * 0.3f, w * 0.05f, Hex(0xFFF4EA));
    auto far = [&](float x) {
        return hz - Mesa(x, w * 0.05f, w * 0.3f, h * 0.14f, w * 0.05f) -
               Mesa(x, w * 0.55f, w * 0.68f, h * 0.2f, w * 0.04f) -
               Mesa(x, w * 0.8f, w * 1.1f, h * 0.1f, w * 0.04f) + 2 * std::sin(x * 0.2f);
    };
    FillBelow(img, far, [&](const Spot& p) { return Strata(Hex(0xD7805A), p.y, 2.2f); });
    auto mid = [&](float x) { return Hills(x, w, hz + h * 0.12f, h * 0.03f, 0.8f, 3); };
    FillBelow(img, mid, [&](const Spot& p) { return Strata(Hex(0xC2623B), p.y, 1.8f); });
    // Cliff walls framing both sides, lit on their inner faces.
    auto leftWall = [&](float y) {
        // The x of the wall's inner edge at height y. The last term pushes it inwards with depth,
        // as its counterpart does on the right, so the opening narrows towards the ground.
        return w * 0.18f + 10 * std::sin(y * 0.05f) + (y - hz) * 0.15f;
    };
    auto rightWall = [&](float y) {
        return w * 0.84f + 8 * std::sin(y * 0.07f + 1) - (y - hz) * 0.12f;
    };
    const float wallTop = hz - h * 0.32f;
    for (int y = std::max(0, static_cast<int>(wallTop)); y < img.h; ++y) {
        const float fy = y + 0.5f, topCov = Clamp01(fy - wallTop);
        const float lw = leftWall(fy), rw = rightWall(fy);
        const Rgb litL = Strata(Hex(0xE0885A), fy, 2.5f), darkL = Strata(Hex(0xA8472A), fy, 2.5f);
        const Rgb litR = Strata(Hex(0xB8532F), fy, 2.5f), darkR = Strata(Hex(0x8E3A20), fy, 2.5f);
        for (int x = 0; x < img.w; ++x) {
            const float fx = x + 0.5f;
            // Coverage is one half on the wall's edge and full half a pixel inside. The colour
            // then goes from lit to dark within 10 pixels of the edge.
            const float inL = Clamp01(lw - fx + 0.5f), inR = Clamp01(fx - rw + 0.5f);
            if (inL > 0)
                img.Blend(x, y, synth::Mix(litL, darkL, Clamp01((lw - fx) / 10)), inL * topCov);
            if (inR > 0)
                img.Blend(x, y, synth::Mix(litR, darkR, Clamp01((fx - rw) / 10)), inR * topCov);
        }
    }
    // The ground is filled after the walls so that it hides their feet.
    FillBelow(
        img, [&](float x) { return Hills(x, w, h * 0.86f, h * 0.02f, 2.0f, 2); },
        [&](const Spot& p) { return Hex(0xD9784A) * (1.0f - 0.03f * std::sin(p.x * 0.4f + p.y)); });
}

// ---- 3: the moon ----

void Crater(Image& img, float cx, float cy, float r, Rgb ground) {
    // The order matters: a bright rim slightly larger and lower, the dark pit over it, then a
    // paler floor shifted to the right that leaves a shadow on the left. ground has to be the
    // colour of the layer the crater lies on.
    Ellipse(img, cx, cy + r * 0.08f, r * 1.08f, r * 0.42f, ground * 1.18f, 0.9f);
    Ellipse(img, cx, cy, r, r * 0.36f, ground * 0.72f, 1);
    Ellipse(img, cx + r * 0.12f, cy + r * 0.05f, r * 0.8f, r * 0.26f, ground * 0.82f, 0.8f);
}

void Moon(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.62f;
    SkyGradient(img, 0, hz, Hex(0x0A1230), Hex(0x25386A));
    Rng rng(131);
    // Tying the count to the area keeps the density equal in both formats: 93 stars at 256 by 256
    // and 187 at 256 by 512.
    for (int k = 0; k < static_cast<int>(w * h / 700); ++k) {
        const float x = rng.Range(0, w), y = rng.Range(0, hz), b = rng.Range(0.4f, 1.0f);
        img.Disc(x, y, rng.Range(0.3f, 1.0f), Rgb{1, 1, 0.92f}, b);
    }
    // Earth with two continents, a cloud band and its night side.
    const float ex = w * 0.27f, ey = hz * 0.3f, er = w * 0.11f;
    Glow(img, ex, ey, er * 1.6f, Hex(0x6FA8FF), 0.35f);
    img.Disc(ex, ey, er, Hex(0x2F74D0), 1);
    // This loop does no clipping of its own. In the square format the globe spans about 41 to 97
    // across and 19 to 76 down, so it lies within the picture; moving it near a border would need
    // limits.
    for (int y = static_cast<int>(ey - er); y <= static_cast<int>(ey + er); ++y)
        for (int x = static_cast<int>(ex - er); x <= static_cast<int>(ex + er); ++x) {
            const float dx = x + 0.5f - ex, dy = y + 0.5f - ey;
            // The globe's own coverage multiplies each blend below, so land, cloud and night end
            // at its soft rim.
            const float inside = Clamp01(er - std::hypot(dx, dy) + 0.5f);
            if (inside <= 0) continue;
            const float u = dx / er, v = dy / er;
            // Each term is positive inside one wobbly round patch, measured in globe radii, and
            // the maximum joins the patches. Multiplying by er turns the value into pixels for the
            // soft edge.
            const float land =
                std::max({0.42f - std::hypot(u + 0.25f, v + 0.2f) + 0.06f * std::sin(v * 17),
                          0.3f - std::hypot(u - 0.35f, v - 0.35f) + 0.05f * std::sin(u * 19),
                          0.18f - std::hypot(u - 0.45f, v + 0.45f)});
            img.Blend(x, y, Hex(0x4FA65A), Clamp01(land * er + 0.5f) * inside);
            const float cloud =
                0.05f - std::abs(v - 0.1f - 0.12f * std::sin(u * 7)) + 0.03f * std::sin(u * 23);
            img.Blend(x, y, Hex(0xFFFFFF), 0.75f * Clamp01(cloud * er + 0.5f) * inside);
            // Blended last, so that the shadow, growing from left to right, also darkens land and
            // cloud.
            const float night = Smooth(-er * 0.2f, er * 0.7f, dx + dy * 0.3f);
            img.Blend(x, y, Hex(0x0A1230), 0.7f * night * inside);
        }
    const Rgb farG = Hex(0xAEB0B8), nearG = Hex(0x8E9098);
    FillBelow(
        img, [&](float x) { return Hills(x, w, hz, h * 0.03f, 0.5f, 2); },
        [&](const Spot& p) { return farG * (1.0f - 0.1f * Clamp01(p.depth / 40)); });
    FillBelow(
        img, [&](float x) { return Hills(x, w, hz + h * 0.14f, h * 0.025f, 3.0f, 3); },
        [&](const Spot& p) { return nearG * (1.0f - 0.12f * Clamp01(p.depth / 60)); });
    // This crater sits in the strip above the near ground, which starts around hz + 0.14 * h, and
    // so takes the far colour.
    Crater(img, w * 0.7f, hz + h * 0.06f, w * 0.08f, farG);
    Crater(img, w * 0.25f, hz + h * 0.2f, w * 0.12f, nearG);
    Crater(img, w * 0.78f, hz + h * 0.28f, w * 0.07f, nearG);
    Crater(img, w * 0.5f, hz + h * 0.34f, w * 0.05f, nearG);
}

// ---- 4: mountains at dusk ----

float Peaks(float x, float w, float base, const float (*p)[3], int count) {
    // Each row of p holds a position as a fraction of w, a height in pixels and a steepness. The
    // smallest y wins, so the highest flank shows, and base is the lowest the ridge can get. A
    // peak of height 70 and steepness 1.1 meets base about 64 pixels from its centre.
    float y = base;
    for (int i = 0; i < count; ++i) {
        const float px = p[i][0] * w, height = p[i][1], slope = p[i][2];
        y = std::min(y, base - height + std::abs(x - px) * slope);
    }
    return y;
}

void Mountains(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.62f, s = w / 256.0f;
    SkyGradient(img, 0, hz, Hex(0x4A3A86), Hex(0xF6A56E));
    Glow(img, w * 0.5f, hz, w * 0.5f, Hex(0xFFC68A), 0.5f);
    img.Disc(w * 0.52f, hz - h * 0.08f, w * 0.07f, Hex(0xFFE2B0), 1);
    Rng rng(151);
    for (int k = 0; k < 30; ++k)
        img.Disc(rng.Range(0, w), rng.Range(0, hz * 0.45f), rng.Range(0.3f, 0.8f), Rgb{1, 1, 1},
                 rng.Range(0.3f, 0.8f));
    const float farP[][3] = {
        {0.1f, 70 * s, 1.1f}, {0.38f, 105 * s, 0.9f}, {0.7f, 85 * s, 1.0f}, {0.95f, 60 * s, 1.2f}};
    const float nearP[][3] = {
        {0.0f, 55 * s, 0.8f}, {0.25f, 80 * s, 1.0f}, {0.6f, 60 * s, 0.9f}, {0.9f, 90 * s, 1.1f}};
    auto far = [&](float x) { return Peaks(x, w, hz, farP, 4) + 2 * std::sin(x * 0.3f); };
    auto nearM = [&](float x) {
        return Peaks(x, w, hz + h * 0.1f, nearP, 4) + 2 * std::sin(x * 0.23f + 1);
    };
    // A point is snowy if it lies on a peak's own cone, with one pixel of tolerance, and less than
    // about 16 * s below its summit; the sine frays the snow line. base must be the one given to
    // Peaks for the same table, and the loop expects four rows.
    auto snow = [&](const float(*p)[3], float base, float x, float y) {
        for (int i = 0; i < 4; ++i) {
            const float peakY = base - p[i][1];
            if (std::abs(x - p[i][0] * w) * p[i][2] < 1 + (y - peakY) &&
                y - peakY < 16 * s + 4 * std::sin(x * 0.4f))
                return true;
        }
        return false;
    };
    // Faces turned to the setting sun (rising to the right) are lit.
    FillBelow(img, far, [&](const Spot& p) {
        // The depth test spares the search through the peaks for pixels deep in the rock.
        if (p.depth < 40 * s && snow(farP, hz, p.x, p.y))
            return p.slope > 0 ? Hex(0xF6ECF6) : Hex(0xD8CBE4);
        return p.slope > 0 ? Hex(0x7F6296) : Hex(0x694E80);
    });
    FillBelow(img, nearM, [&](const Spot& p) {
        if (p.depth < 40 * s && snow(nearP, hz + h * 0.1f, p.x, p.y))
            return p.slope > 0 ? Hex(0xEADCEB) : Hex(0xC4B3CF);
        return p.slope > 0 ? Hex(0x5C4470) : Hex(0x4B375C);
    });
    auto hill = [&](float x) { return Hills(x, w, h * 0.84f, h * 0.03f, 1.3f, 2); };
    FillBelow(img, hill, [&](const Spot& p) {
        return Hex(0x4A3122) * (1.0f - 0.15f * Clamp01(p.depth / 50));
    });
    // Pines on the hill: three stacked triangles each.
    for (int k = 0; k < 9; ++k) {
        const float x = w * (0.04f + 0.11f * k) + rng.Range(-6, 6) * s,
                    t = rng.Range(0.7f, 1.2f) * s;
        // hill also shaped the ground above, so the trees follow it; 3 * s sinks them a little
        // into the soil.
        const float y = hill(x) + 3 * s;
        for (int j = 0; j < 3; ++j) {
            // The tiers get narrower and overlap. In units of t above the foot they span 0 to 28,
            // 12 to 37 and 24 to 46, with half widths of 13, 10 and 7.
            const float top = y - (28 + 9 * j) * t, half = (13 - 3 * j) * t,
                        bottom = y - 12 * j * t;
            Triangle(img, x - half, bottom, x + half, bottom, x, top, Hex(0x2A1B14));
        }
    }
}

// The index is the digit at the end of a picture's name, so reordering this table changes what
// existing names show.
const std::function<void(Image&)> kScenes[5] = {Dunes, Beach, Canyon, Moon, Mountains};

engine::TexturePtr Draw(int scene, int w, int h, const std::string& name) {
    Image img(w, h);
    kScenes[scene](img);
    for (size_t i = 3; i < img.px.size(); i += 4) img.px[i] = 1;  // pictures are opaque
    auto t = std::make_shared<engine::Texture>(w, h, img.ToRgba8(), name);
    // Without repetition, filtering at a border does not mix in pixels from the opposite side.
    t->repeat = false;
    return t;
}

}  // namespace

// Names are matched whole, so "background3" gives the moon at 256 by 512, while an unknown name
// such as "background7" gives nullptr. Each successful call paints the picture again.
engine::TexturePtr PictureSynth::Make(const std::string& name) {
    for (int i = 0; i < 5; ++i) {
        if (name == "illustration" + std::to_string(i)) return Draw(i, 256, 256, name);
        if (name == "background" + std::to_string(i)) return Draw(i, 256, 512, name);
    }
    return nullptr;
}

const std::vector<std::string>& PictureSynth::Names() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names are formed as in Make, which accepts each of them.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 5; ++i) v.push_back("illustration" + std::to_string(i));
        for (int i = 0; i < 5; ++i) v.push_back("background" + std::to_string(i));
        return v;
    }();
    return names;
}
