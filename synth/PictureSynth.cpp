/*
 * Paints sixteen landscapes from gradients, curves and simple shapes and returns them as textures.
 * Make turns a name into a scene number and a size, Draw runs that scene's painter on a blank
 * Image and converts the pixels. A painter starts with SkyGradient, which overwrites the whole
 * picture, and then works roughly from back to front, as later shapes cover earlier ones.
 * Positions are mostly fractions of the width and height, and many details scale with s, the width
 * over 256, so one painter serves both the square and the tall format. Random details come from
 * fixed seeds, so the order of the draws is part of the picture.
 */
#include "synth/PictureSynth.h"

#include <functional>

#include "synth/SynthTools.h"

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
    // Rows above y0 take the top colour and rows below y1 the bottom one, so the area under the
    // horizon is filled too until the ground covers it.
    for (int y = 0; y < img.h; ++y) {
        const Rgb c = synth::Mix(top, bottom, Smooth(y0, y1, y + 0.5f));
        for (int x = 0; x < img.w; ++x) img.Set(x, y, c);
    }
}

// Paints everything below the curve y = top(x), anti-aliased along the curve. The colour is
// asked per pixel with the depth below the curve (pixels) and the curve's slope there.
struct Spot {
    // The position is the pixel's centre. In the first row of a column depth can be slightly
    // negative, down to -0.5, which is why many colour functions clamp it.
    float x, y, depth, slope;
};
// The curve is also sampled outside the picture, from x = -3.5 to w + 3.5, so top has to accept
// such values.
template <typename Top, typename Colour>
void FillBelow(Image& img, Top top, Colour colour) {
    for (int x = 0; x < img.w; ++x) {
        const float t = top(x + 0.5f);
        // Measured over 8 pixels centred on the column, which evens out small ripples. With y
        // down, a positive slope means ground falling to the right: heights of 100 and 104 at the
        // two ends give 0.5.
        const float slope = (top(x + 4.5f) - top(x - 3.5f)) / 8.0f;
        // A curve above the picture fills its column from row 0, and one below the picture paints
        // nothing.
        const int y0 = std::max(0, static_cast<int>(std::floor(t)));
        for (int y = y0; y < img.h; ++y) {
            // The row holding the curve is covered in part: with t = 10.3 row 10 gets 0.7 and the
            // rows from 11 down get 1.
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
    // The sign of the area tells which way round the corners were given. Multiplying by it keeps
    // the inside positive, so callers may list corners in either order.
    const float sgn = area < 0 ? -1.0f : 1.0f;
    auto edge = [&](float x0, float y0, float x1, float y1, float px, float py) {
        // The division by the side's length makes the result a distance in pixels. The two corners
        // must differ, or the length is zero.
        const float len = std::hypot(x1 - x0, y1 - y0);
        return sgn * ((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)) / len;
    };
    // The box is one pixel wider than the corners to leave room for the soft edge, and is clipped
    // to the picture.
    for (int y = std::max(0, static_cast<int>(minY) - 1);
         y <= std::min(img.h - 1, static_cast<int>(maxY) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(minX) - 1);
             x <= std::min(img.w - 1, static_cast<int>(maxX) + 1); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The smallest of the three distances decides: it is negative as soon as the pixel
            // lies outside one side. On the edge it is 0, which gives half coverage.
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
            // The scaled radius is 1 on the rim, and the shorter half-axis turns the difference
            // into pixels. That is exact along the short axis only: with rx = 20 and ry = 5 the
            // soft edge is 1 pixel wide at the top but 4 at the sides.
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
            // Squaring makes the light fall off quickly near the centre and fade smoothly at the
            // rim: halfway out it has a quarter of its strength.
            img.Blend(x, y, c, t * t * strength);
        }
}

void Cloud(Image& img, float cx, float cy, float s, Rgb c) {
    img.Disc(cx, cy, s, c, 0.95f);
    img.Disc(cx - s * 1.1f, cy + s * 0.35f, s * 0.7f, c, 0.95f);
    img.Disc(cx + s * 1.15f, cy + s * 0.3f, s * 0.75f, c, 0.95f);
    img.Disc(cx + s * 0.4f, cy - s * 0.45f, s * 0.75f, c, 0.95f);
    // The wide ellipse joins the discs into one base, 4 * s across, with its lowest point at cy +
    // s.
    Ellipse(img, cx, cy + s * 0.55f, s * 2.0f, s * 0.45f, c, 0.95f);
}

// A sum of sines across the picture: a gentle skyline around `base`.
float Hills(float x, float w, float base, float amp, float phase, int lobes) {
    const float u = x / w;
    // The three weights add up to 1, so the curve stays within amp of base: base 100 and amp 10
    // keep it between 90 and 110. With 3 lobes the main wave runs 1.5 times across the picture.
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
    // Squaring a broadens the troughs and narrows the crests. The weights add up to 2, so a dune
    // rises as much as 2 * amp above base and does not sink below it.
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
    // The layers go from far to near, each covering the lower part of the one before.
    for (const Layer& L : layers) {
        auto top = [&](float x) { return DuneTop(x, w, L.base, L.amp, L.phase, L.lobes); };
        FillBelow(img, top, [&](const Spot& p) {
            // The slope facing the sun (on the right) is lit, the crest brightest.
            Rgb c = synth::Mix(Hex(L.shade), Hex(L.lit), Smooth(-0.35f, 0.35f, p.slope));
            // From 4% brighter at the crest to 4% darker at a depth of 0.12 of the height, about
            // 61 pixels in a picture 512 high.
            return c * (1.04f - 0.08f * Clamp01(p.depth / (h * 0.12f)));
        });
    }
    // A small cactus on the near dune.
    const float cx = w * 0.2f,
                cy = DuneTop(w * 0.2f, w, layers[2].base, layers[2].amp, layers[2].phase, 2);
    const Rgb green = Hex(0x3F8F4A);
    const float s = w / 256.0f;
    // Discs one pixel apart merge into a thick stroke with round ends. The trunk runs on 4 units
    // below the dune's surface, so it does not seem to float.
    for (float y = cy - 44 * s; y < cy + 4 * s; y += 1) img.Disc(cx, y, 6 * s, green, 1);
    // Each arm is an upright and a bar that joins the upright's lower end to the trunk, here at 14
    // units above the foot and on the right at 20.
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
        // The colour reaches its shallow tone 0.3 of the height below the horizon, which is where
        // the shore begins.
        const float t = Clamp01((y - hz) / (h * 0.3f));
        const Rgb c = synth::Mix(Hex(0x2C86C8), Hex(0x4DC3DB), t);
        for (int x = 0; x < img.w; ++x) img.Set(x, y, c);
    }
    Rng rng(77);
    for (int k = 0; k < 60; ++k) {
        // The power crowds the dashes towards the horizon: a draw of 0.5 becomes about 0.33.
        const float y = hz + 3 + std::pow(rng.Uniform(), 1.6f) * h * 0.28f;
        // Dashes grow with their distance from the horizon, which gives the sea its depth:
        // half-length 4.2 at 10 pixels below it, 15 at 100.
        const float x = rng.Range(0, w), len = 3 + (y - hz) * 0.12f;
        Ellipse(img, x, y, len, 0.6f + (y - hz) * 0.01f, Hex(0xE6F7FF), 0.55f);
    }
    // A sailing boat near the horizon.
    const float bx = w * 0.7f, by = hz - 1, s = w / 256.0f;
    // The hull has four corners, so it takes two triangles, which overlap along the deck.
    Triangle(img, bx - 12 * s, by, bx + 12 * s, by, bx + 8 * s, by + 5 * s, Hex(0x7A4A2A));
    Triangle(img, bx - 8 * s, by + 4 * s, bx + 12 * s, by, bx - 12 * s, by, Hex(0x7A4A2A));
    Triangle(img, bx, by - 2 * s, bx, by - 26 * s, bx + 14 * s, by - 3 * s, Hex(0xFFFFFF));
    Triangle(img, bx - 2 * s, by - 2 * s, bx - 2 * s, by - 20 * s, bx - 12 * s, by - 3 * s,
             Hex(0xF2F2F2));
    // Wet sand, foam and the dry beach in front.
    const float shore = h * 0.8f;
    auto wet = [&](float x) { return Hills(x, w, shore - h * 0.03f, h * 0.015f, 1.0f, 3); };
    // The curve is raised 1.5 pixels and the first 3 pixels under it are white, so the foam line
    // straddles the water's edge.
    FillBelow(
        img, [&](float x) { return wet(x) - 1.5f; },
        [&](const Spot& p) { return p.depth < 3 ? Hex(0xFFFFFF) : Hex(0xDCC08A); });
    FillBelow(
        img, [&](float x) { return Hills(x, w, shore, h * 0.02f, 2.3f, 2); },
        [&](const Spot& p) {
            // Faint slanting ripples of 3% that fade in over the first 10 pixels, leaving the
            // beach's edge even.
            return Hex(0xF6E2B3) *
                   (1.0f - 0.03f * std::sin(p.x * 0.3f + p.y * 0.7f) * Clamp01(p.depth / 10));
        });
}

// ---- 2: red canyon ----

float Mesa(float x, float left, float right, float height, float soft) {
    // Zero outside, rising to height between left - soft and left, flat up to right, and back to
    // zero at right + soft.
    return height * Smooth(left - soft, left, x) * (1 - Smooth(right, right + soft, x));
}

Rgb Strata(Rgb base, float y, float scale) {
    // Depends on y alone, so the bands are level and line up across a whole rock face. A scale of
    // 2.2 repeats the main band about every 14 pixels, and the brightness changes by 9% at most.
    const float band = std::sin(y / scale) + 0.5f * std::sin(y / scale * 2.7f + 1.0f);
    return base * (1.0f + 0.06f * band);
}

void Canyon(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.58f;
    SkyGradient(img, 0, hz, Hex(0x8CC7EA), Hex(0xFFD8A8));
    Glow(img, w * 0.5f, hz, w * 0.6f, Hex(0xFFE2B5), 0.4f);
    Cloud(img, w * 0.3f, hz * 0.3f, w * 0.05f, Hex(0xFFF4EA));
    // The mesas are subtracted because y runs down. The third ends beyond the right edge, so it
    // runs out of the picture, and the small sine roughens the skyline.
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
        return w * 0.18f + 10 * std::sin(y * 0.05f) + (y - hz) * 0.15f;
    };
    auto rightWall = [&](float y) {
        return w * 0.84f + 8 * std::sin(y * 0.07f + 1) - (y - hz) * 0.12f;
    };
    const float wallTop = hz - h * 0.32f;
    for (int y = std::max(0, static_cast<int>(wallTop)); y < img.h; ++y) {
        // The top row of the walls is covered in part, so their flat upper edge is soft as well.
        const float fy = y + 0.5f, topCov = Clamp01(fy - wallTop);
        const float lw = leftWall(fy), rw = rightWall(fy);
        // The rock colours depend on the row only, so they are mixed once here and not for each
        // pixel.
        const Rgb litL = Strata(Hex(0xE0885A), fy, 2.5f), darkL = Strata(Hex(0xA8472A), fy, 2.5f);
        const Rgb litR = Strata(Hex(0xB8532F), fy, 2.5f), darkR = Strata(Hex(0x8E3A20), fy, 2.5f);
        for (int x = 0; x < img.w; ++x) {
            const float fx = x + 0.5f;
            const float inL = Clamp01(lw - fx + 0.5f), inR = Clamp01(fx - rw + 0.5f);
            if (inL > 0)
                img.Blend(x, y, synth::Mix(litL, darkL, Clamp01((lw - fx) / 10)), inL * topCov);
            if (inR > 0)
                img.Blend(x, y, synth::Mix(litR, darkR, Clamp01((fx - rw) / 10)), inR * topCov);
        }
    }
    // Painted after the walls so that the ground hides their feet.
    FillBelow(
        img, [&](float x) { return Hills(x, w, h * 0.86f, h * 0.02f, 2.0f, 2); },
        [&](const Spot& p) { return Hex(0xD9784A) * (1.0f - 0.03f * std::sin(p.x * 0.4f + p.y)); });
}

// ---- 3: the moon ----

void Crater(Image& img, float cx, float cy, float r, Rgb ground) {
    // The bright ellipse is larger and sits lower than the bowl painted over it, so it shows as a
    // rim at the near side: with r = 50 it sticks out 7 pixels below the bowl and not at all above
    // it. The three ellipses must keep this order.
    Ellipse(img, cx, cy + r * 0.08f, r * 1.08f, r * 0.42f, ground * 1.18f, 0.9f);
    Ellipse(img, cx, cy, r, r * 0.36f, ground * 0.72f, 1);
    Ellipse(img, cx + r * 0.12f, cy + r * 0.05f, r * 0.8f, r * 0.26f, ground * 0.82f, 0.8f);
}

void Moon(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.62f;
    SkyGradient(img, 0, hz, Hex(0x0A1230), Hex(0x25386A));
    Rng rng(131);
    // The number of stars follows the area: 93 in a 256 x 256 picture and 187 in one of 256 x 512.
    for (int k = 0; k < static_cast<int>(w * h / 700); ++k) {
        const float x = rng.Range(0, w), y = rng.Range(0, hz), b = rng.Range(0.4f, 1.0f);
        img.Disc(x, y, rng.Range(0.3f, 1.0f), Rgb{1, 1, 0.92f}, b);
    }
    // Earth with two continents, a cloud band and its night side.
    const float ex = w * 0.27f, ey = hz * 0.3f, er = w * 0.11f;
    Glow(img, ex, ey, er * 1.6f, Hex(0x6FA8FF), 0.35f);
    img.Disc(ex, ey, er, Hex(0x2F74D0), 1);
    // The ranges are not clipped to the picture, so the disc has to lie inside it. At 256 x 256 it
    // covers rows 19 to 75 and columns 40 to 97.
    for (int y = static_cast<int>(ey - er); y <= static_cast<int>(ey + er); ++y)
        for (int x = static_cast<int>(ex - er); x <= static_cast<int>(ex + er); ++x) {
            const float dx = x + 0.5f - ex, dy = y + 0.5f - ey;
            // Coverage of the globe, 1 inside and soft at the rim. Each layer below is multiplied
            // by it, so none spills into the sky.
            const float inside = Clamp01(er - std::hypot(dx, dy) + 0.5f);
            if (inside <= 0) continue;
            const float u = dx / er, v = dy / er;
            // Positive inside any of three round patches, two of them with wavy coasts. It is in
            // units of the globe's radius, so multiplying by er gives pixels for a soft edge.
            const float land =
                std::max({0.42f - std::hypot(u + 0.25f, v + 0.2f) + 0.06f * std::sin(v * 17),
                          0.3f - std::hypot(u - 0.35f, v - 0.35f) + 0.05f * std::sin(u * 19),
                          0.18f - std::hypot(u - 0.45f, v + 0.45f)});
            img.Blend(x, y, Hex(0x4FA65A), Clamp01(land * er + 0.5f) * inside);
            // Positive near the wavy line v = 0.1 + 0.12 * sin(7u); the second sine varies the
            // band's half-width between 0.02 and 0.08.
            const float cloud =
                0.05f - std::abs(v - 0.1f - 0.12f * std::sin(u * 7)) + 0.03f * std::sin(u * 23);
            img.Blend(x, y, Hex(0xFFFFFF), 0.75f * Clamp01(cloud * er + 0.5f) * inside);
            // The shadow deepens to the right and slightly downwards. It is blended last, so land
            // and clouds darken with the sea.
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
    // A crater is tinted from the colour passed in, so it gets that of the plain it lies on: this
    // one is on the far plain, the others on the near one.
    Crater(img, w * 0.7f, hz + h * 0.06f, w * 0.08f, farG);
    Crater(img, w * 0.25f, hz + h * 0.2f, w * 0.12f, nearG);
    Crater(img, w * 0.78f, hz + h * 0.28f, w * 0.07f, nearG);
    Crater(img, w * 0.5f, hz + h * 0.34f, w * 0.05f, nearG);
}

// ---- 4: mountains at dusk ----

float Peaks(float x, float w, float base, const float (*p)[3], int count) {
    // Each row of p holds a peak's centre as a part of the width, its height in pixels and the
    // steepness of its sides; count must not exceed the rows. The smallest y wins, being the
    // highest rock, and base is the floor between peaks. A peak of height 70 and steepness 1.1 is
    // 48 pixels high 20 pixels from its centre.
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
    auto snow = [&](const float(*p)[3], float base, float x, float y) {
        for (int i = 0; i < 4; ++i) {
            const float peakY = base - p[i][1];
            // True when the point lies under this peak's own flanks, with a pixel to spare, and
            // within about 16 units of the summit. The sine gives the snow a ragged lower edge.
            if (std::abs(x - p[i][0] * w) * p[i][2] < 1 + (y - peakY) &&
                y - peakY < 16 * s + 4 * std::sin(x * 0.4f))
                return true;
        }
        return false;
    };
    // Faces turned to the setting sun (rising to the right) are lit.
    FillBelow(img, far, [&](const Spot& p) {
        // The base passed here must be the one the skyline uses, or the caps would slip off their
        // summits; the nearer range below passes its own.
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
        // The foot is set 3 units below the hill's edge so that the tree stands in the ground.
        const float y = hill(x) + 3 * s;
        for (int j = 0; j < 3; ++j) {
            // The tiers shrink and overlap going up: for t = 1 the lowest is 26 wide and runs from
            // 0 to 28 above the foot, the topmost 14 wide from 24 to 46.
            const float top = y - (28 + 9 * j) * t, half = (13 - 3 * j) * t,
                        bottom = y - 12 * j * t;
            Triangle(img, x - half, bottom, x + half, bottom, x, top, Hex(0x2A1B14));
        }
    }
}

// ---- 5..15: the later stages' scenes, from a few shared parts ----

// A tree of three stacked triangles (pines, firs), its foot at (x, y), `t` its scale.
void Pine(Image& img, float x, float y, float t, Rgb c) {
    // Paints from the bottom tier up; the tip ends 46 * t above the foot.
    for (int j = 0; j < 3; ++j) {
        const float top = y - (28 + 9 * j) * t, half = (13 - 3 * j) * t, bottom = y - 12 * j * t;
        Triangle(img, x - half, bottom, x + half, bottom, x, top, c);
    }
}

// A round-crowned tree: a trunk and three overlapping discs.
void RoundTree(Image& img, float x, float y, float t, Rgb trunk, Rgb crown) {
    for (float k = 0; k < 22 * t; k += 1) img.Disc(x, y - k, 2.2f * t, trunk, 1);
    // The main crown covers the trunk's upper end and reaches 39 * t above the foot. The left disc
    // is darker and the right one lighter, as if lit from the right.
    img.Disc(x, y - 28 * t, 11 * t, crown, 1);
    img.Disc(x - 8 * t, y - 22 * t, 8 * t, crown * 0.9f, 1);
    img.Disc(x + 8 * t, y - 23 * t, 8 * t, crown * 1.08f, 1);
}

void Stars(Image& img, float below, int count, uint64_t seed) {
    // Has its own generator, so the number of stars does not disturb other random details in the
    // scene that calls it.
    Rng rng(seed);
    for (int k = 0; k < count; ++k)
        img.Disc(rng.Range(0, img.w), rng.Range(0, below), rng.Range(0.3f, 0.9f), Rgb{1, 1, 0.95f},
                 rng.Range(0.3f, 0.9f));
}

// 5: savanna at sunset, a low sun, golden grass and flat-topped acacias.
void Savanna(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.6f, s = w / 256.0f;
    SkyGradient(img, 0, hz, Hex(0xF2A65A), Hex(0xFFE3A0));
    Glow(img, w * 0.35f, hz - h * 0.05f, w * 0.45f, Hex(0xFFF0C0), 0.6f);
    img.Disc(w * 0.35f, hz - h * 0.05f, w * 0.1f, Hex(0xFFF6D8), 1);
    // Painted over the sun, which is centred just above the horizon, so the sun looks half set.
    FillBelow(
        img, [&](float x) { return Hills(x, w, hz, h * 0.015f, 0.3f, 2); },
        [&](const Spot& p) { return Hex(0xC9923E) * (1.0f - 0.1f * Clamp01(p.depth / 60)); });
    FillBelow(
        img, [&](float x) { return Hills(x, w, h * 0.8f, h * 0.02f, 1.7f, 3); },
        [&](const Spot& p) { return Hex(0xE0B450) * (1.0f + 0.04f * std::sin(p.x * 0.9f)); });
    for (float cx : {w * 0.18f, w * 0.7f}) {
        // The right-hand tree is 0.7 of the size of the left one and so looks farther away.
        const float foot = hz + 2 * s, t = cx < w / 2 ? 1.0f : 0.7f;
        for (float k = 0; k < 26 * s * t; k += 1)
            img.Disc(cx + k * 0.1f, foot - k, 1.6f * s, Hex(0x3A2412), 1);
        // The crown is shifted right by 3 units because the trunk leans: 26 steps of 0.1 carry its
        // top 2.6 units over.
        Ellipse(img, cx + 3 * s * t, foot - 28 * s * t, 22 * s * t, 5 * s * t, Hex(0x3F3A1A), 1);
    }
}

// 6: a snowfield under a pale sky, white peaks and dark firs.
void Snowfield(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.6f, s = w / 256.0f;
    SkyGradient(img, 0, hz, Hex(0x8FB8E0), Hex(0xE8F2FA));
    Cloud(img, w * 0.7f, hz * 0.3f, w * 0.05f, Hex(0xFFFFFF));
    const float peaks[][3] = {
        {0.15f, 80 * s, 1.0f}, {0.45f, 110 * s, 0.9f}, {0.8f, 90 * s, 1.1f}, {1.0f, 60 * s, 1.0f}};
    // Slopes that fall to the right are white and the others blue-grey, so the light comes from
    // the right.
    FillBelow(
        img, [&](float x) { return Peaks(x, w, hz, peaks, 4); },
        [&](const Spot& p) { return p.slope > 0 ? Hex(0xF4F8FC) : Hex(0xC6D6E8); });
    auto hill = [&](float x) { return Hills(x, w, h * 0.82f, h * 0.03f, 0.9f, 2); };
    FillBelow(img, hill, [&](const Spot& p) {
        return Hex(0xF8FBFF) * (1.0f - 0.08f * Clamp01(p.depth / 60));
    });
    // The firs draw from this generator before the snowflakes, so a change to the number of trees
    // also moves the flakes.
    Rng rng(161);
    for (int k = 0; k < 7; ++k) {
        const float x = w * (0.06f + 0.14f * k) + rng.Range(-5, 5) * s;
        Pine(img, x, hill(x) + 3 * s, rng.Range(0.6f, 1.0f) * s, Hex(0x24463A));
    }
    // The flakes come last so that they fall in front of everything, the trees included.
    for (int k = 0; k < 70; ++k)
        img.Disc(rng.Range(0, w), rng.Range(0, h), rng.Range(0.5f, 1.4f) * s, Hex(0xFFFFFF), 0.8f);
}

// 7: a jungle: misty green layers, broad trees and hanging vines.
void Jungle(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.5f, s = w / 256.0f;
    SkyGradient(img, 0, hz, Hex(0x9CD3B0), Hex(0xE4F4D8));
    Glow(img, w * 0.6f, hz * 0.4f, w * 0.4f, Hex(0xFFFFE0), 0.5f);
    const uint32_t layers[] = {0x7FB27A, 0x4F8F4E, 0x2F6B35};
    // Each layer stands 0.1 of the height lower than the one before, is darker and has larger
    // trees: 0.6, 0.8 and 1.0. Its trees are shifted by 0.07 of the width so that the rows do not
    // line up.
    for (int i = 0; i < 3; ++i) {
        const float base = hz + h * 0.1f * i;
        auto top = [&](float x) { return Hills(x, w, base, h * 0.04f, 1.3f * i + 0.5f, 4 + i); };
        FillBelow(img, top, [&](const Spot&) { return Hex(layers[i]); });
        for (int k = 0; k < 5; ++k) {
            const float x = w * (0.1f + 0.2f * k + 0.07f * i);
            // The crowns are 15% darker than their own layer, or they would vanish against it.
            RoundTree(img, x, top(x) + 2 * s, (0.6f + 0.2f * i) * s, Hex(0x4A3620),
                      Hex(layers[i]) * 0.85f);
        }
    }
    Rng rng(171);
    for (int k = 0; k < 9; ++k) {
        const float x = rng.Range(0, w), len = rng.Range(0.1f, 0.35f) * h;
        // Vines start at the top edge and sway by 3 units while they hang.
        for (float y = 0; y < len; y += 1)
            img.Disc(x + 3 * s * std::sin(y * 0.05f), y, 1.1f * s, Hex(0x2E5A2A), 1);
    }
}

// 8: salt flats: a pastel sky mirrored in a white plain, far blue hills.
void SaltFlats(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.55f;
    SkyGradient(img, 0, hz, Hex(0xB9A8E0), Hex(0xFBD9E2));
    img.Disc(w * 0.75f, hz * 0.5f, w * 0.07f, Hex(0xFFF4F0), 1);
    FillBelow(
        img, [&](float x) { return Hills(x, w, hz, h * 0.03f, 2.4f, 3); },
        [&](const Spot&) { return Hex(0x9A93C8); });
    // Set overwrites the lower part of the hills, so only what rises above the horizon remains and
    // the plain's edge is perfectly straight.
    for (int y = static_cast<int>(hz); y < img.h; ++y) {
        const float t = Clamp01((y - hz) / (h - hz));
        const Rgb c = synth::Mix(Hex(0xF6E6EE), Hex(0xFFFFFF), t);
        for (int x = 0; x < img.w; ++x) img.Set(x, y, c);
    }
    // The sun's reflection, flattened and pulled up towards the horizon: the sun stands 0.5 * hz
    // above it, the reflection 0.3 of that distance below it.
    Ellipse(img, w * 0.75f, hz + hz * 0.5f * 0.3f, w * 0.05f, w * 0.015f, Hex(0xFFEFEA), 0.8f);
    Rng rng(181);
    for (int k = 0; k < 40; ++k) {
        const float y = hz + 4 + rng.Uniform() * (h - hz), x = rng.Range(0, w);
        Ellipse(img, x, y, 6 + (y - hz) * 0.1f, 0.7f, Hex(0xE8D8E8), 0.6f);
    }
}

// 9: Mars: a butterscotch sky with two small moons over rust dunes and rocks.
void Mars(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.6f, s = w / 256.0f;
    SkyGradient(img, 0, hz, Hex(0xC8906A), Hex(0xF2C9A0));
    img.Disc(w * 0.25f, hz * 0.25f, 9 * s, Hex(0xE8DCCB), 1);
    img.Disc(w * 0.72f, hz * 0.4f, 5 * s, Hex(0xD9C8B4), 1);
    FillBelow(
        img, [&](float x) { return DuneTop(x, w, hz + h * 0.03f, h * 0.04f, 1.1f, 3); },
        [&](const Spot& p) { return p.slope > 0 ? Hex(0xC0643E) : Hex(0xA04E30); });
    FillBelow(
        img, [&](float x) { return DuneTop(x, w, h * 0.85f, h * 0.05f, 3.3f, 2); },
        [&](const Spot& p) { return p.slope > 0 ? Hex(0xB85A36) : Hex(0x8E3E24); });
    Rng rng(191);
    for (int k = 0; k < 10; ++k) {
        // Rocks start 0.08 of the height below the horizon. The far dunes reach down no further
        // than 0.03, so no rock hangs in the sky.
        const float x = rng.Range(0, w), y = rng.Range(hz + h * 0.08f, h), r = rng.Range(2, 6) * s;
        Ellipse(img, x, y, r, r * 0.55f, Hex(0x5E2A18), 1);
        // A smaller, lighter patch towards the upper left gives the rock its lit side.
        Ellipse(img, x - r * 0.2f, y - r * 0.2f, r * 0.5f, r * 0.25f, Hex(0x8A4A30), 1);
    }
}

// 10: an ice cave: icicles hanging from a blue roof, a glowing mouth, a frozen floor.
void IceCave(Image& img) {
    const float w = img.w, h = img.h, s = w / 256.0f;
    SkyGradient(img, 0, h, Hex(0x1E4E78), Hex(0x8ED8EE));
    Glow(img, w * 0.5f, h * 0.55f, w * 0.5f, Hex(0xE0FAFF), 0.8f);
    Rng rng(201);
    for (int k = 0; k < 22; ++k) {
        const float x = rng.Range(0, w), half = rng.Range(4, 10) * s,
                    len = rng.Range(0.1f, 0.35f) * h;
        Triangle(img, x - half, 0, x + half, 0, x, len, Hex(0xBDEBFA), 0.95f);
        // A narrower, shorter sliver, slightly left of the middle but pointing at the same x,
        // makes the ice glint.
        Triangle(img, x - half * 0.3f, 0, x + half * 0.2f, 0, x, len * 0.9f, Hex(0xFFFFFF), 0.7f);
    }
    FillBelow(
        img, [&](float x) { return Hills(x, w, h * 0.8f, h * 0.03f, 0.6f, 3); },
        [&](const Spot& p) { return Hex(0xD8F4FF) * (1.0f - 0.15f * Clamp01(p.depth / 60)); });
    for (int k = 0; k < 8; ++k) {
        // The base lies below the floor's edge, which stays between 0.77 and 0.83 of the height,
        // so the spikes stand on the ice.
        const float x = rng.Range(0, w), half = rng.Range(4, 9) * s, base = h * 0.86f;
        Triangle(img, x - half, base, x + half, base, x, base - rng.Range(14, 30) * s,
                 Hex(0x9ED8F0));
    }
}

// 11: a volcano under a smoky red sky, lava running down its side.
void Volcano(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.62f, s = w / 256.0f;
    SkyGradient(img, 0, hz, Hex(0x3A2430), Hex(0xD0603A));
    const float peak[][3] = {{0.55f, 120 * s, 1.3f}};
    // Taking the larger y cuts off the summit: the peak would be 120 units high but stops at 100,
    // leaving a flat mouth about 31 units wide (20 / 1.3 on each side).
    auto cone = [&](float x) { return std::max(Peaks(x, w, hz, peak, 1), hz - 100 * s); };
    Glow(img, w * 0.55f, hz - 100 * s, w * 0.3f, Hex(0xFF8030), 0.7f);
    // The puffs grow as they rise and drift to the right. They and the glow are painted before the
    // cone, which hides their lower parts.
    for (int k = 0; k < 6; ++k)
        img.Disc(w * (0.55f + 0.04f * k), hz - (110 + 22 * k) * s, (8 + 4 * k) * s, Hex(0x4A3A40),
                 0.8f);
    FillBelow(img, cone,
              [&](const Spot& p) { return p.slope > 0 ? Hex(0x4A3430) : Hex(0x35262A); });
    for (float y = hz - 100 * s; y < hz; y += 0.5f) {
        // The stream starts at the mouth and drifts 15 units to the right by the time it reaches
        // the foot, swaying 6 units either way. Half-pixel steps keep it unbroken.
        const float x = w * 0.55f + 6 * s * std::sin((y - hz) * 0.08f) + (y - hz + 100 * s) * 0.15f;
        img.Disc(x, y, 2.2f * s, Hex(0xFF7A20), 1);
    }
    FillBelow(
        img, [&](float x) { return Hills(x, w, h * 0.84f, h * 0.02f, 2.0f, 3); },
        [&](const Spot& p) { return Hex(0x5A4E4C) * (1.0f - 0.15f * Clamp01(p.depth / 60)); });
}

// 12: night dunes: a starry sky, a crescent moon and indigo sand.
void NightDunes(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.58f;
    SkyGradient(img, 0, hz, Hex(0x0C1030), Hex(0x34407A));
    Stars(img, hz, static_cast<int>(w * h / 500), 211);
    img.Disc(w * 0.7f, hz * 0.3f, w * 0.08f, Hex(0xFFF6D0), 1);
    // A dark disc, slightly smaller and moved right and up, covers most of the moon and leaves a
    // crescent at the lower left.
    img.Disc(w * 0.7f + w * 0.035f, hz * 0.3f - w * 0.02f, w * 0.075f, Hex(0x141A40), 1);
    const uint32_t lit[] = {0x4A5690, 0x3C4880, 0x2E3A70}, shade[] = {0x323C6C, 0x283260, 0x1E2852};
    // The bases lie 0.02, 0.14 and 0.26 of the height below the horizon, far to near, and the
    // colours darken towards the viewer.
    for (int i = 0; i < 3; ++i) {
        auto top = [&](float x) {
            return DuneTop(x, w, hz + h * (0.02f + 0.12f * i), h * 0.05f, 1.3f + 1.7f * i,
                           2 + i % 2);
        };
        FillBelow(img, top, [&](const Spot& p) {
            return synth::Mix(Hex(shade[i]), Hex(lit[i]), Smooth(-0.35f, 0.35f, p.slope));
        });
    }
}

// 13: a coral reef: sun rays in blue water, coral fans and bubbles over peach sand.
void Reef(Image& img) {
    const float w = img.w, h = img.h, s = w / 256.0f;
    SkyGradient(img, 0, h, Hex(0x40B4D8), Hex(0x0E4E7E));
    for (int k = 0; k < 5; ++k) {
        const float x = w * (0.1f + 0.2f * k);
        // Each ray is a faint white triangle, wide at the surface and ending in a point 30 units
        // further right, so the light slants and thins out with depth.
        Triangle(img, x - 6 * s, 0, x + 6 * s, 0, x + 30 * s, h * 0.8f, Hex(0xFFFFFF), 0.12f);
    }
    FillBelow(
        img, [&](float x) { return Hills(x, w, h * 0.8f, h * 0.03f, 0.4f, 3); },
        [&](const Spot& p) { return Hex(0xF0C8A4) * (1.0f - 0.12f * Clamp01(p.depth / 60)); });
    Rng rng(221);
    const uint32_t corals[] = {0xF06A7A, 0xFFA040, 0xC860D0, 0xF0E060};
    for (int k = 0; k < 7; ++k) {
        const float x = w * (0.06f + 0.14f * k), y = h * 0.8f + rng.Range(-2, 6) * s;
        const Rgb c = Hex(corals[k % 4]);
        for (int b = 0; b < 5; ++b) {
            // Five branches fan out from -1.2 to 1.2 radians; 0 points straight up, as the cosine
            // is subtracted from y.
            const float a = -1.2f + 0.6f * b, len = rng.Range(14, 26) * s;
            for (float t = 0; t < len; t += 1)
                img.Disc(x + std::sin(a) * t, y - std::cos(a) * t, 1.8f * s, c, 1);
            img.Disc(x + std::sin(a) * len, y - std::cos(a) * len, 3 * s, c * 1.1f, 1);
        }
    }
    for (int k = 0; k < 30; ++k) {
        const float x = rng.Range(0, w), y = rng.Range(0, h * 0.75f), r = rng.Range(1, 3) * s;
        img.Disc(x, y, r, Hex(0xE0F8FF), 0.5f);
        // A small bright spot at the upper left makes the disc read as a bubble.
        img.Disc(x - r * 0.3f, y - r * 0.3f, r * 0.35f, Hex(0xFFFFFF), 0.8f);
    }
}

// 14: an autumn wood: a clear sky, hills of orange and red trees, fallen leaves.
void Autumn(Image& img) {
    const float w = img.w, h = img.h, hz = h * 0.55f, s = w / 256.0f;
    SkyGradient(img, 0, hz, Hex(0x6FB0E0), Hex(0xE8F0F0));
    Cloud(img, w * 0.3f, hz * 0.3f, w * 0.05f, Hex(0xFFFFFF));
    auto far = [&](float x) { return Hills(x, w, hz, h * 0.04f, 0.7f, 3); };
    FillBelow(img, far, [&](const Spot&) { return Hex(0xB07040); });
    const uint32_t crowns[] = {0xE07830, 0xC84A28, 0xE8B040, 0xA8602A};
    Rng rng(231);
    for (int k = 0; k < 10; ++k) {
        const float x = w * (0.02f + 0.1f * k) + rng.Range(-4, 4) * s;
        // The trees are rooted 6 units below the far skyline, and the near hill is painted after
        // them.
        RoundTree(img, x, far(x) + 6 * s, rng.Range(0.7f, 1.0f) * s, Hex(0x4A2E1A),
                  Hex(crowns[k % 4]));
    }
    auto hill = [&](float x) { return Hills(x, w, h * 0.8f, h * 0.03f, 2.2f, 2); };
    FillBelow(img, hill,
              [&](const Spot& p) { return Hex(0x9A6A3A) * (1.0f - 0.1f * Clamp01(p.depth / 60)); });
    for (int k = 0; k < 60; ++k)
        Ellipse(img, rng.Range(0, w), rng.Range(h * 0.82f, h), 2.5f * s, 1.2f * s,
                Hex(crowns[k % 4]), 0.9f);
}

// 15: a crystal cave: violet dark, glowing crystals from floor and roof.
void CrystalCave(Image& img) {
    const float w = img.w, h = img.h, s = w / 256.0f;
    SkyGradient(img, 0, h, Hex(0x1A1030), Hex(0x3C2460));
    Glow(img, w * 0.5f, h * 0.5f, w * 0.6f, Hex(0x8060C0), 0.5f);
    Rng rng(241);
    const uint32_t gems[] = {0xB080FF, 0x70C8FF, 0xF080E0};
    // dir is 1 for a crystal hanging down from base and -1 for one standing up, because y grows
    // downwards. The glow goes first so that the gem stays sharp on top of it.
    auto crystal = [&](float x, float base, float len, float half, float dir, Rgb c) {
        Glow(img, x, base + dir * len * 0.5f, len, c, 0.25f);
        Triangle(img, x - half, base, x + half, base, x, base + dir * len, c);
        // A lighter facet from just left of the middle to the right edge, sharing the tip, gives
        // the crystal its second face.
        Triangle(img, x - half * 0.2f, base, x + half, base, x, base + dir * len, c * 1.25f, 0.6f);
    };
    for (int k = 0; k < 12; ++k)
        crystal(rng.Range(0, w), 0, rng.Range(0.08f, 0.25f) * h, rng.Range(3, 8) * s, 1,
                Hex(gems[k % 3]));
    FillBelow(
        img, [&](float x) { return Hills(x, w, h * 0.82f, h * 0.03f, 1.5f, 3); },
        [&](const Spot& p) { return Hex(0x2A1A44) * (1.0f + 0.2f * Clamp01(1 - p.depth / 20)); });
    for (int k = 0; k < 9; ++k)
        crystal(rng.Range(0, w), h * 0.84f + rng.Range(0, 10) * s, rng.Range(0.08f, 0.2f) * h,
                rng.Range(4, 9) * s, -1, Hex(gems[k % 3]));
}

// The position in this table is the number in a picture's name, so reordering it changes which
// scene each name gives. kSceneCount must not exceed the 16 entries, as Draw uses the index
// unchecked.
const std::function<void(Image&)> kScenes[16] = {
    Dunes,     Beach, Canyon,  Moon,    Mountains,  Savanna, Snowfield, Jungle,
    SaltFlats, Mars,  IceCave, Volcano, NightDunes, Reef,    Autumn,    CrystalCave};

engine::TexturePtr Draw(int scene, int w, int h, const std::string& name) {
    Image img(w, h);
    kScenes[scene](img);
    // Each pixel takes four values and the fourth is its alpha, hence the start at 3.
    for (size_t i = 3; i < img.px.size(); i += 4) img.px[i] = 1;  // pictures are opaque
    auto t = std::make_shared<engine::Texture>(w, h, img.ToRgba8(), name);
    t->repeat = false;
    return t;
}

}  // namespace

engine::TexturePtr PictureSynth::Make(const std::string& name) {
    // Names must match exactly: "illustration3" gives the moon at 256 x 256 and "background3" the
    // same scene at 256 x 512. Each call paints the picture anew, and any other name yields
    // nullptr.
    for (int i = 0; i < kSceneCount; ++i) {
        if (name == "illustration" + std::to_string(i)) return Draw(i, 256, 256, name);
        if (name == "background" + std::to_string(i)) return Draw(i, 256, 512, name);
    }
    return nullptr;
}

const std::vector<std::string>& PictureSynth::Names() {
    // Built on the first call and kept, so the returned reference stays valid. The prefixes must
    // be the ones Make compares with.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < kSceneCount; ++i) v.push_back("illustration" + std::to_string(i));
        for (int i = 0; i < kSceneCount; ++i) v.push_back("background" + std::to_string(i));
        return v;
    }();
    return names;
}
