#include "synth/TextureSynth.h"

#include <functional>
#include <map>

#include "synth/SynthTools.h"

using synth::Clamp01;
using synth::Fbm;
using synth::Hex;
using synth::Image;
using synth::Rgb;
using synth::Rng;
using synth::Smooth;
using synth::Wrap;

namespace {

constexpr int kSurface = 256;
constexpr int kSandLooks = 16;

engine::TexturePtr Finish(const Image& img, const std::string& name, bool tiles) {
    auto t = std::make_shared<engine::Texture>(img.w, img.h, img.ToRgba8(), name);
    t->repeat = tiles;
    return t;
}

// ---- Sand ----

struct SandLook {
    uint32_t base, dark, light;      // body colour, its shadowed and sunlit variants
    uint32_t speckDark, speckLight;  // the odd grains that stand out
    uint32_t mineral;                // a few coloured grains
    float strata;                    // strength of horizontal layering (0 = none)
    float pits;                      // share of tiny dark pits with a lit rim (dust)
    uint64_t seed;
};

// Warm desert, pale beach, red canyon, grey moon dust, dark chocolate; then golden savanna
// grass soil, snow, jungle loam, pink salt, Mars rust, glacier ice, volcanic ash, indigo night
// sand, peach reef sand, autumn leaf mould and violet crystal grit.
const SandLook kSand[kSandLooks] = {
    {0xE8BE7A, 0xC9964F, 0xF6D9A0, 0x9A6B37, 0xFFF1CF, 0xB5542E, 0.15f, 0.0f, 11},
    {0xF2E2BE, 0xD8C49A, 0xFFF6E2, 0xA89470, 0xFFFFFF, 0x8FA3B8, 0.0f, 0.0f, 23},
    {0xC8683E, 0xA04A28, 0xE38C5C, 0x6E2C15, 0xF2B184, 0xF0D7A0, 0.55f, 0.0f, 37},
    {0x9D9EA3, 0x7C7D83, 0xBEBFC4, 0x55565C, 0xE0E1E6, 0x8A8070, 0.0f, 0.35f, 41},
    {0x6B4630, 0x4E311F, 0x8A6044, 0x2E1B10, 0xB08865, 0xD9B48A, 0.25f, 0.0f, 53},
    {0xD4A94A, 0xB08634, 0xE8C870, 0x7A5A1E, 0xF6E2A0, 0x6E8A34, 0.1f, 0.0f, 61},
    {0xE6EEF6, 0xC4D4E6, 0xFFFFFF, 0x98AEC6, 0xFFFFFF, 0xA8D0F0, 0.1f, 0.0f, 67},
    {0x6F7A3C, 0x505A28, 0x8C9650, 0x33391A, 0xB0B878, 0x9A5A2A, 0.15f, 0.0f, 71},
    {0xF0D8DC, 0xD8BCC4, 0xFFF0F2, 0xB8949E, 0xFFFFFF, 0xC8A0D0, 0.3f, 0.0f, 73},
    {0xB0583A, 0x8A4028, 0xC87452, 0x5A2214, 0xE09C78, 0xE8D0B0, 0.2f, 0.2f, 79},
    {0x9FD0E0, 0x7CB2C8, 0xC4E8F4, 0x5A8AA4, 0xF0FCFF, 0xFFFFFF, 0.35f, 0.0f, 83},
    {0x6A6262, 0x4E4848, 0x847C7A, 0x2C2828, 0xA09894, 0xE0582A, 0.1f, 0.25f, 89},
    {0x3F4A78, 0x2E3660, 0x56629A, 0x1C2244, 0x8A96C8, 0xE0D890, 0.2f, 0.0f, 97},
    {0xF2C4A8, 0xDCA888, 0xFFDCC4, 0xB0806A, 0xFFF2E6, 0xF08A9A, 0.0f, 0.0f, 101},
    {0x9C6B3A, 0x7A5028, 0xB8844C, 0x4A2E16, 0xD8A870, 0xE0602A, 0.1f, 0.0f, 103},
    {0x7A5C9C, 0x5C4280, 0x9878B8, 0x36244E, 0xC8B0E8, 0x70D8FF, 0.2f, 0.0f, 107},
};

engine::TexturePtr MakeSand(int index, const std::string& name) {
    const SandLook& L = kSand[index];
    const int n = kSurface;
    Image img(n, n);
    // The tile repeats every few world units: broad blobs stay faint so the repeat does not
    // show, and the look comes from the finer clumps and single grains.
    const std::vector<float> cloud = Fbm(n, n, 4, 4, 4, 0.7f, L.seed);
    const std::vector<float> fine = Fbm(n, n, 32, 32, 2, 0.5f, L.seed + 5);
    const Rgb base = Hex(L.base), dark = Hex(L.dark), light = Hex(L.light);
    Rng rng(L.seed * 31 + 7);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const size_t i = static_cast<size_t>(y) * n + x;
            // Six strata bands over the height keep the layering periodic; the clouds bend them.
            const float band = std::sin(synth::kTwoPi * (6.0f * y / n + 0.35f * cloud[i]));
            const float m = cloud[i] * 0.55f + L.strata * band * 0.6f;
            Rgb c =
                m < 0 ? synth::Mix(base, dark, Clamp01(-m)) : synth::Mix(base, light, Clamp01(m));
            const float grain = 0.07f * fine[i] + 0.05f * rng.Bipolar();
            c = c * (1.0f + grain);
            img.Set(x, y, c);
        }
    // Single grains: dark and light specks, a few minerals, and (dust) small pits.
    const Rgb speckDark = Hex(L.speckDark), speckLight = Hex(L.speckLight),
              mineral = Hex(L.mineral);
    for (int k = 0; k < 1400; ++k) {
        const float x = rng.Range(0, n), y = rng.Range(0, n), r = rng.Range(0.5f, 1.5f);
        const float pick = rng.Uniform();
        if (pick < L.pits) {
            img.Disc(x + 0.6f, y + 0.6f, r + 0.3f, speckLight, 0.5f, 1.0f, true);
            img.Disc(x, y, r, speckDark, 0.7f, 1.0f, true);
        } else if (pick < L.pits + 0.45f) {
            img.Disc(x, y, r, speckDark, rng.Range(0.35f, 0.8f), 1.0f, true);
        } else if (pick < 0.93f) {
            img.Disc(x, y, r, speckLight, rng.Range(0.35f, 0.8f), 1.0f, true);
        } else {
            img.Disc(x, y, r, mineral, rng.Range(0.5f, 0.9f), 1.0f, true);
        }
    }
    // Dust also gets a few small craters: a shaded bowl with a lit far rim.
    const int craters = L.pits > 0 ? 14 : 0;
    for (int k = 0; k < craters; ++k) {
        const float x = rng.Range(0, n), y = rng.Range(0, n), r = rng.Range(3.0f, 9.0f);
        img.Disc(x + r * 0.18f, y + r * 0.18f, r * 1.05f, speckLight, 0.35f, 1.5f, true);
        img.Disc(x, y, r, dark, 0.55f, 1.5f, true);
        img.Disc(x - r * 0.2f, y - r * 0.2f, r * 0.6f, dark * 0.85f, 0.4f, 2.0f, true);
    }
    return Finish(img, name, true);
}

// ---- Wood: four horizontal planks with grain, knots, seams and one butt joint each ----

engine::TexturePtr MakeWood(const std::string& name) {
    const int n = kSurface, plankH = n / 4;
    Image img(n, n);
    // Stretched along x: few lattice cells across, many down, so the grain runs lengthwise.
    const std::vector<float> warp = Fbm(n, n, 2, 16, 3, 0.5f, 101);
    const std::vector<float> fibre = Fbm(n, n, 8, 128, 2, 0.6f, 103);
    const Rgb light = Hex(0xC08A55), dark = Hex(0x7A4E2B), ring = Hex(0x5E3A1E);
    Rng rng(107);
    float tint[4];
    int joint[4];
    float kx[4], ky[4];
    for (int p = 0; p < 4; ++p) {
        tint[p] = rng.Range(0.88f, 1.08f);
        joint[p] = rng.Int(n);
        kx[p] = rng.Range(0, n);
        ky[p] = p * plankH + rng.Range(18, plankH - 18.0f);
    }
    for (int y = 0; y < n; ++y) {
        const int p = y / plankH, ly = y % plankH;
        for (int x = 0; x < n; ++x) {
            const size_t i = static_cast<size_t>(y) * n + x;
            float dx = std::abs(x - kx[p]);
            dx = std::min(dx, n - dx);
            const float dy = y - ky[p];
            const float kd2 = dx * dx * 0.25f + dy * dy;
            const float kd = kd2 < 900 ? std::sqrt(kd2) : 30.0f;
            const float knot = kd2 < 900 ? std::exp(-kd2 / 90.0f) : 0.0f;
            // Ring lines: ten periods per plank, bent by the warp and swirled around the knot.
            const float phase = 10.0f * ly / plankH + 1.6f * warp[i] + p * 0.37f +
                                (knot > 0 ? 2.5f * knot * std::sin(kd * 0.6f) : 0.0f);
            const float s1 = 0.5f + 0.5f * std::sin(synth::kTwoPi * phase), s3 = s1 * s1 * s1;
            const float lines = s3 * s3;
            Rgb c = synth::Mix(light, dark, Clamp01(0.35f + 0.35f * warp[i]));
            c = synth::Mix(c, ring, 0.45f * lines + 0.5f * knot);
            c = c * (tint[p] * (1.0f + 0.08f * fibre[i]));
            // Seam between planks: a dark gap with a lit upper edge below it.
            if (ly < 2)
                c = c * 0.45f;
            else if (ly < 4)
                c = c * 1.12f;
            else if (ly > plankH - 3)
                c = c * 0.8f;
            int jd = std::abs(x - joint[p]);
            jd = std::min(jd, n - jd);
            if (jd < 1)
                c = c * 0.5f;
            else if (jd < 2)
                c = c * 0.8f;
            img.Set(x, y, c);
        }
    }
    return Finish(img, name, true);
}

// ---- Stone: rounded bricks in running bond, bevelled, on a mortar bed ----

engine::TexturePtr MakeStone(const std::string& name) {
    const int n = kSurface, bw = 64, bh = 32;
    Image img(n, n);
    const std::vector<float> rough = Fbm(n, n, 8, 8, 4, 0.55f, 201);
    const Rgb mortar = Hex(0x6E6A64);
    const Rgb tones[4] = {Hex(0xA8A29A), Hex(0x9A958E), Hex(0xB3AB9F), Hex(0x8F8C88)};
    Rng rng(203);
    Rgb brick[8][4];
    for (auto& row : brick)
        for (auto& b : row) b = tones[rng.Int(4)] * rng.Range(0.92f, 1.06f);
    for (int y = 0; y < n; ++y) {
        const int row = y / bh;
        const float offset = (row % 2) ? bw / 2.0f : 0.0f;
        for (int x = 0; x < n; ++x) {
            const size_t i = static_cast<size_t>(y) * n + x;
            const float fx = Wrap(static_cast<int>(x + offset), n) + 0.5f;
            const int col = static_cast<int>(fx) / bw;
            // Signed distance to the brick's rounded rectangle (negative inside).
            const float lx = std::fmod(fx, bw) - bw / 2.0f, lyy = (y % bh) + 0.5f - bh / 2.0f;
            const float hx = bw / 2.0f - 2.5f - 5, hy = bh / 2.0f - 2.5f - 5;
            const float qx = std::abs(lx) - hx, qy = std::abs(lyy) - hy;
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                            std::min(std::max(qx, qy), 0.0f) - 5 + 1.5f * rough[i];
            const float r = rough[i];
            Rgb c;
            if (d > 0) {
                c = mortar * (0.9f + 0.2f * r);
            } else {
                c = brick[row][col] * (1.0f + 0.12f * r + 0.05f * rng.Bipolar());
                // Bevel: the outward direction of the nearest edge against a top-left light.
                const float depth = Clamp01(-d / 5.0f);
                const float nx = qx > qy ? (lx > 0 ? 1.0f : -1.0f) : 0.0f;
                const float ny = qx > qy ? 0.0f : (lyy > 0 ? 1.0f : -1.0f);
                const float lit = -0.7f * (nx + ny);
                c = c * (1.0f + 0.35f * lit * (1 - depth));
            }
            // Soft contact shadow in the mortar next to a brick.
            if (d > 0 && d < 2.5f) c = c * (0.75f + 0.1f * d);
            img.Set(x, y, c);
        }
    }
    return Finish(img, name, true);
}

// ---- Metal: brushed iron with faint tarnish ----

engine::TexturePtr MakeMetal(const std::string& name) {
    const int n = kSurface;
    Image img(n, n);
    const std::vector<float> brush = Fbm(n, n, 2, 128, 2, 0.6f, 301);
    const std::vector<float> tarnish = Fbm(n, n, 4, 4, 4, 0.5f, 303);
    const Rgb steel = Hex(0x737A84), rust = Hex(0x6E4E3A);
    Rng rng(307);
    for (int y = 0; y < n; ++y) {
        const float rowJitter = rng.Bipolar();
        for (int x = 0; x < n; ++x) {
            const size_t i = static_cast<size_t>(y) * n + x;
            // A broad sheen across the plate, periodic in x so the tile wraps.
            const float sheen = 0.07f * std::sin(synth::kTwoPi * x / n + 1.3f);
            Rgb c = steel * (1.0f + 0.12f * brush[i] + 0.03f * rowJitter + sheen);
            c = synth::Mix(c, rust, 0.4f * Smooth(0.05f, 0.6f, tarnish[i]));
            img.Set(x, y, c);
        }
    }
    return Finish(img, name, true);
}

// ---- Sprites ----

// Distance from the pixel centre to (cx, cy), in pixels.
float Dist(int x, int y, float cx, float cy) {
    return std::hypot(x + 0.5f - cx, y + 0.5f - cy);
}

engine::TexturePtr MakeGrain(const std::string& name) {
    const int n = 32;
    Image img(n, n);
    const float c = n / 2.0f, r = 14.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f - c) / r, dy = (y + 0.5f - c) / r;
            const float d2 = dx * dx + dy * dy;
            const float alpha = Clamp01((1.0f - std::sqrt(d2)) * r + 0.5f);
            const float nz = std::sqrt(std::max(0.0f, 1.0f - d2));
            const float lambert = Clamp01(-0.5f * dx - 0.5f * dy + 0.7f * nz);
            const float v = 0.55f + 0.45f * lambert;
            img.Set(x, y, Rgb{v, v, v}, alpha);
        }
    return Finish(img, name, false);
}

engine::TexturePtr MakeDot(const std::string& name) {
    const int n = 64;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            img.Set(x, y, Rgb{1, 1, 1}, Clamp01(30.0f - Dist(x, y, 32, 32) + 0.5f));
    return Finish(img, name, false);
}

engine::TexturePtr MakeGlow(const std::string& name) {
    const int n = 128;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float t = Clamp01(1.0f - Dist(x, y, 64, 64) / 63.0f);
            img.Set(x, y, Rgb{1, 1, 1}, t * t * (0.4f + 0.6f * t));
        }
    return Finish(img, name, false);
}

engine::TexturePtr MakeFlash(const std::string& name) {
    const int n = 128;
    Image img(n, n);
    const Rgb hot = Hex(0xFFF8D8), warm = Hex(0xFFB040), edge = Hex(0xE0501A);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
            const float r = std::hypot(dx, dy) / 63.0f, a = std::atan2(dy, dx);
            // Uneven rays: three incommensurate spokes patterns summed.
            const float spokes = std::pow(std::abs(std::cos(a * 5.0f)), 8.0f) * 0.6f +
                                 std::pow(std::abs(std::cos(a * 8.0f + 0.7f)), 12.0f) * 0.45f +
                                 std::pow(std::abs(std::cos(a * 13.0f + 1.9f)), 20.0f) * 0.3f;
            const float core = std::exp(-r * r * 18.0f);
            const float body = Clamp01(1.0f - r) * Clamp01(1.0f - r);
            const float alpha = Clamp01(core + body * (0.35f + spokes));
            const Rgb c = r < 0.35f ? synth::Mix(hot, warm, r / 0.35f)
                                    : synth::Mix(warm, edge, Clamp01((r - 0.35f) / 0.65f));
            img.Set(x, y, c, alpha);
        }
    return Finish(img, name, false);
}

// Signed distance to a regular five-pointed star (outer radius ro, inner ri), y down.
float StarDistance(float px, float py, float ro, float ri) {
    const float seg = synth::kTwoPi / 5.0f;
    float a = std::atan2(px, -py);                  // 0 at the top point
    a = std::fmod(a + seg * 10.5f, seg) - seg / 2;  // folded into one spike, centred on it
    const float r = std::hypot(px, py);
    const float x = std::abs(r * std::sin(a)), y = r * std::cos(a);
    // Edge from the tip (0, ro) to the inner corner at angle seg / 2.
    const float ex = ri * std::sin(seg / 2), ey = ri * std::cos(seg / 2);
    const float vx = ex, vy = ey - ro;
    const float wx = x, wy = y - ro;
    const float t = Clamp01((wx * vx + wy * vy) / (vx * vx + vy * vy));
    const float dist = std::hypot(wx - vx * t, wy - vy * t);
    const float side = wx * vy - wy * vx;  // > 0 outside the edge
    return side > 0 ? -dist : dist;
}

engine::TexturePtr MakeStar(const std::string& name) {
    const int n = 128;
    Image img(n, n);
    const Rgb gold = Hex(0xFFD23A), deep = Hex(0xE59A12), rim = Hex(0x9A5A08),
              shine = Hex(0xFFF6C8);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = x + 0.5f - 64, py = y + 0.5f - 67;
            const float d = StarDistance(px, py, 60, 26);
            const float alpha = Clamp01(0.5f - d);
            if (alpha <= 0) continue;
            Rgb c = synth::Mix(gold, deep, Clamp01((py + 40) / 90.0f));
            c = synth::Mix(c, shine, 0.6f * Clamp01(1.0f - std::hypot(px + 14, py + 18) / 26.0f));
            c = synth::Mix(c, rim, Smooth(-6.0f, -1.5f, d));
            img.Set(x, y, c, alpha);
        }
    return Finish(img, name, false);
}

// A pointing hand (white glove, dark outline), index finger up; the fingertip is at the
// top centre so the sprite can be placed with its pivot at (0.5, 1) under a finger.
struct Capsule {
    float ax, ay, bx, by, r;
    float Distance(float px, float py) const {
        const float vx = bx - ax, vy = by - ay;
        const float t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
        return std::hypot(px - ax - vx * t, py - ay - vy * t) - r;
    }
};

engine::TexturePtr MakeHand(const std::string& name) {
    const int n = 128;
    Image img(n, n);
    // Back to front: thumb, palm, curled fingers, index finger; each covers the ones before.
    const Capsule parts[] = {
        {44, 96, 26, 74, 10},     // thumb
        {58, 94, 76, 94, 23},     // palm
        {74, 96, 90, 98, 9},      // little finger
        {74, 82, 93, 84, 10},     // ring finger
        {72, 67, 92, 68, 10.5f},  // middle finger
        {56, 72, 56, 15, 11},     // index finger, tip at y = 1
    };
    const Rgb fill = Hex(0xFFFFFF), shade = Hex(0xD9DEE8), line = Hex(0x2B2F3A);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            Rgb c = fill;
            float alpha = 0;
            for (const Capsule& part : parts) {
                const float d = part.Distance(px, py);
                const float cov = Clamp01(0.5f - (d - 3.0f));  // 3 px of outline outside the part
                if (cov <= 0) continue;
                const Rgb body =
                    synth::Mix(fill, shade,
                               Clamp01((d + part.r) / part.r * 0.5f) * Clamp01((px - 40) / 60.0f));
                const Rgb here = synth::Mix(body, line, Clamp01(d + 0.5f));
                c = synth::Mix(alpha > 0 ? c : here, here, cov);
                alpha = alpha + (1 - alpha) * cov;
            }
            img.Set(x, y, c, alpha);
        }
    return Finish(img, name, false);
}

engine::TexturePtr MakeWhite(const std::string& name) {
    auto t = std::make_shared<engine::Texture>(4, 4, std::vector<unsigned char>(64, 255), name);
    t->mipmaps = false;
    return t;
}

using Maker = std::function<engine::TexturePtr(const std::string&)>;

const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = [] {
        std::map<std::string, Maker> m;
        for (int i = 0; i < kSandLooks; ++i)
            m["sand" + std::to_string(i)] = [i](const std::string& name) {
                return MakeSand(i, name);
            };
        m["wood"] = MakeWood;
        m["stone"] = MakeStone;
        m["metal"] = MakeMetal;
        m["grain"] = MakeGrain;
        m["dot"] = MakeDot;
        m["glow"] = MakeGlow;
        m["flash"] = MakeFlash;
        m["star"] = MakeStar;
        m["hand"] = MakeHand;
        m["white"] = MakeWhite;
        return m;
    }();
    return makers;
}

}  // namespace

engine::TexturePtr TextureSynth::Make(const std::string& name) {
    auto it = Makers().find(name);
    return it == Makers().end() ? nullptr : it->second(name);
}

const std::vector<std::string>& TextureSynth::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, maker] : Makers()) v.push_back(name);
        return v;
    }();
    return names;
}
