#pragma once
// Building blocks of the generated assets: a seeded random generator whose sequence is the
// same on every platform, tileable value noise, a float RGB(A) image with soft-edged drawing,
// and the filters and envelopes of the sound synthesis. Header-only; everything is pure.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// SplitMix64: tiny, well mixed and the same everywhere (std distributions are not).
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  private:
    uint64_t s_;
};

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline int Wrap(int v, int n) {
    return ((v % n) + n) % n;
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Rgb Mix(Rgb a, Rgb b, float t) {
    return a + (b - a) * t;
}
inline Rgb Hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// Value noise on a lattice of period x period cells that wraps at the edges, so a field
// sampled over [0, period) in lattice units tiles seamlessly. Values in [-1, 1].
class TileNoise {
  public:
    TileNoise(int periodX, int periodY, uint64_t seed) : px_(periodX), py_(periodY), v_(px_ * py_) {
        Rng rng(seed);
        for (float& f : v_) f = rng.Bipolar();
    }
    float At(float x, float y) const {
        const float fx = std::floor(x), fy = std::floor(y);
        const int ix = Wrap(static_cast<int>(fx), px_), iy = Wrap(static_cast<int>(fy), py_);
        const int jx = ix + 1 == px_ ? 0 : ix + 1, jy = iy + 1 == py_ ? 0 : iy + 1;
        const float tx = Fade(x - fx), ty = Fade(y - fy);
        const float a = Mix(v_[iy * px_ + ix], v_[iy * px_ + jx], tx);
        const float b = Mix(v_[jy * px_ + ix], v_[jy * px_ + jx], tx);
        return Mix(a, b, ty);
    }
    int periodX() const { return px_; }
    int periodY() const { return py_; }
    const float* Row(int y) const { return &v_[static_cast<size_t>(y) * px_]; }
    static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

  private:
    int px_, py_;
    std::vector<float> v_;
};

// Fractal sum of tileable noise over a w x h image: octave k has period (baseX << k,
// baseY << k) cells across the image, so every octave wraps with the image. Roughly [-1, 1].
inline std::vector<float> Fbm(int w, int h, int baseX, int baseY, int octaves, float gain,
                              uint64_t seed) {
    std::vector<float> out(static_cast<size_t>(w) * h, 0.0f);
    float amp = 1, total = 0;
    std::vector<int> ix(w), jx(w);
    std::vector<float> tx(w), a(w), b(w);
    for (int k = 0; k < octaves; ++k) {
        const TileNoise n(baseX << k, baseY << k, seed + 977 * k);
        const float sx = static_cast<float>(n.periodX()) / w,
                    sy = static_cast<float>(n.periodY()) / h;
        // Lattice cells and weights per column once; each row then blends two lattice rows.
        for (int x = 0; x < w; ++x) {
            const float fx = x * sx;
            ix[x] = static_cast<int>(fx) % n.periodX();
            jx[x] = (ix[x] + 1) % n.periodX();
            tx[x] = TileNoise::Fade(fx - std::floor(fx));
        }
        int cachedRow = -1;
        for (int y = 0; y < h; ++y) {
            const float fy = y * sy;
            const int iy = static_cast<int>(fy) % n.periodY();
            const float ty = TileNoise::Fade(fy - std::floor(fy));
            if (iy != cachedRow) {
                const float* r0 = n.Row(iy);
                const float* r1 = n.Row((iy + 1) % n.periodY());
                for (int x = 0; x < w; ++x) {
                    a[x] = Mix(r0[ix[x]], r0[jx[x]], tx[x]);
                    b[x] = Mix(r1[ix[x]], r1[jx[x]], tx[x]);
                }
                cachedRow = iy;
            }
            float* row = &out[static_cast<size_t>(y) * w];
            for (int x = 0; x < w; ++x) row[x] += amp * Mix(a[x], b[x], ty);
        }
        total += amp;
        amp *= gain;
    }
    for (float& f : out) f /= total;
    return out;
}

// Straight (not premultiplied) RGBA image in floats, y down, with coverage-blended drawing.
struct Image {
    int w, h;
    std::vector<float> px;  // r, g, b, a
    Image(int width, int height)
        : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.0f) {}
    float* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    Rgb Get(int x, int y) const {
        const float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    void Set(int x, int y, Rgb c, float a = 1) {
        float* p = At(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
    }
    // Paints c over the pixel with coverage t (0..1), as an opaque layer would.
    void Blend(int x, int y, Rgb c, float t) {
        if (t <= 0) return;
        float* p = At(x, y);
        t = std::min(t, 1.0f);
        p[0] += (c.r - p[0]) * t, p[1] += (c.g - p[1]) * t, p[2] += (c.b - p[2]) * t;
        p[3] += (1 - p[3]) * t;
    }
    // A soft disc; wrap draws it across the edges of a tiling image.
    void Disc(float cx, float cy, float r, Rgb c, float opacity, float soft = 1.0f,
              bool wrap = false) {
        const int x0 = static_cast<int>(std::floor(cx - r - soft)),
                  x1 = static_cast<int>(std::ceil(cx + r + soft));
        const int y0 = static_cast<int>(std::floor(cy - r - soft)),
                  y1 = static_cast<int>(std::ceil(cy + r + soft));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
                const float cov = Clamp01(0.5f - d / soft) * opacity;
                if (cov <= 0) continue;
                int X = x, Y = y;
                if (wrap) {
                    X = Wrap(x, w), Y = Wrap(y, h);
                } else if (x < 0 || y < 0 || x >= w || y >= h) {
                    continue;
                }
                Blend(X, Y, c, cov);
            }
    }
    std::vector<unsigned char> ToRgba8() const {
        std::vector<unsigned char> out(px.size());
        for (size_t i = 0; i < px.size(); ++i)
            out[i] = static_cast<unsigned char>(Clamp01(px[i]) * 255.0f + 0.5f);
        return out;
    }
};

// ---- Sound ----

constexpr int kRate = 44100;

// Chamberlin state-variable filter; cutoff in Hz, q about 0.5 (gentle) .. 10 (ringing).
class Svf {
  public:
    void Set(float cutoff, float q) {
        f_ = 2.0f * std::sin(kPi * std::min(cutoff, kRate * 0.16f) / kRate);
        damp_ = 1.0f / std::max(q, 0.5f);
    }
    void Run(float in) {
        low_ += f_ * band_;
        const float high = in - low_ - damp_ * band_;
        band_ += f_ * high;
        high_ = high;
    }
    float low() const { return low_; }
    float band() const { return band_; }
    float high() const { return high_; }

  private:
    float f_ = 0.1f, damp_ = 1, low_ = 0, band_ = 0, high_ = 0;
};

class OnePole {
  public:
    void Set(float cutoff) { a_ = 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
    float Low(float in) { return z_ += a_ * (in - z_); }

  private:
    float a_ = 1, z_ = 0;
};

// Attack (linear) then exponential decay with time constant `decay`, all in seconds.
inline float Perc(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// exp(-t / tau) advanced one sample per Next(), without calling exp per sample.
class Decay {
  public:
    explicit Decay(float tau) : k_(std::exp(-1.0f / (tau * kRate))) {}
    float Next() {
        const float v = v_;
        v_ *= k_;
        return v;
    }

  private:
    float v_ = 1, k_;
};

// Linear rise over `attack` seconds, then Decay: the sampled form of Perc.
class PercEnv {
  public:
    PercEnv(float attack, float tau)
        : rise_(std::max(1, static_cast<int>(attack * kRate))), decay_(tau) {}
    float Next() { return n_ < rise_ ? static_cast<float>(n_++) / rise_ : decay_.Next(); }

  private:
    int rise_, n_ = 0;
    Decay decay_;
};

// One cycle of a waveform made of the given harmonic amplitudes, read with linear
// interpolation: cheap oscillators without calling sin per sample.
class Wavetable {
  public:
    static constexpr int kSize = 4096;
    explicit Wavetable(const std::vector<float>& harmonics) : t_(kSize + 1) {
        for (int i = 0; i <= kSize; ++i) {
            double v = 0;
            for (size_t k = 0; k < harmonics.size(); ++k)
                v += harmonics[k] * std::sin(6.283185307179586 * (k + 1) * i / kSize);
            t_[i] = static_cast<float>(v);
        }
    }
    // phase in cycles; any value (the fraction is used).
    float At(double phase) const {
        // Phases stay well below 2^31 cycles, so truncation is the floor for positive ones.
        const double frac =
            phase >= 0 ? phase - static_cast<long long>(phase) : phase - std::floor(phase);
        const double p = frac * kSize;
        const int i = static_cast<int>(p);
        const float f = static_cast<float>(p - i);
        return t_[i] + (t_[i + 1] - t_[i]) * f;
    }
    static const Wavetable& Sine() {
        static const Wavetable w({1.0f});
        return w;
    }

  private:
    std::vector<float> t_;
};

inline float MidiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

}  // namespace synth
