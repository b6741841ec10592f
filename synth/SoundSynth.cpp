#include "synth/SoundSynth.h"

#include <functional>
#include <map>

#include "synth/MusicSynth.h"
#include "synth/SynthTools.h"

using synth::kRate;
using synth::OnePole;
using synth::Perc;
using synth::Rng;
using synth::Svf;
using synth::Wavetable;

namespace {

using Buffer = std::vector<float>;

Buffer Silence(float seconds) {
    return Buffer(static_cast<size_t>(seconds * kRate), 0.0f);
}
float TimeOf(size_t i) {
    return static_cast<float>(i) / kRate;
}

engine::AudioClipPtr ToClip(Buffer b, const std::string& name, float peak) {
    float maxAbs = 1e-9f;
    for (float v : b) maxAbs = std::max(maxAbs, std::abs(v));
    const float gain = peak * 32767.0f / maxAbs;
    std::vector<short> s(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        s[i] = static_cast<short>(std::lround(std::clamp(b[i] * gain, -32767.0f, 32767.0f)));
    return std::make_shared<engine::AudioClip>(name, std::move(s));
}

// Short raised-cosine fades so a one-shot starts and ends at silence.
engine::AudioClipPtr OneShot(Buffer b, const std::string& name, float peak) {
    const size_t in = std::min(b.size() / 4, static_cast<size_t>(kRate * 0.001f));
    const size_t out = std::min(b.size() / 4, static_cast<size_t>(kRate * 0.012f));
    for (size_t i = 0; i < in; ++i) b[i] *= 0.5f - 0.5f * std::cos(synth::kPi * i / in);
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(synth::kPi * i / out);
    return ToClip(std::move(b), name, peak);
}

// A loop may start anywhere in its cycle: start it where it crosses zero upwards, so even a
// player that cuts it short stops without a click.
engine::AudioClipPtr Loop(Buffer b, const std::string& name, float peak) {
    size_t best = 0;
    float bestAbs = 1e9f;
    for (size_t i = 1; i < b.size(); ++i)
        if (b[i - 1] < 0 && b[i] >= 0 && std::abs(b[i]) < bestAbs) {
            bestAbs = std::abs(b[i]);
            best = i;
        }
    std::rotate(b.begin(), b.begin() + static_cast<long>(best), b.end());
    return ToClip(std::move(b), name, peak);
}

// Runs a stateful generator over a circular index twice and keeps the second pass: filters
// have settled into the cycle, so the last sample leads into the first without a step.
template <typename F>
Buffer Circular(size_t n, F&& f) {
    Buffer out(n);
    for (size_t i = 0; i < 2 * n; ++i) {
        const float v = f(i % n);
        if (i >= n) out[i - n] = v;
    }
    return out;
}

Buffer Noise(size_t n, uint64_t seed) {
    Rng rng(seed);
    Buffer b(n);
    for (float& v : b) v = rng.Bipolar();
    return b;
}

struct Mode {
    float freq, amp, decay;
};

// Samples from `start` seconds until an envelope of time constant `decay` is below -80 dB.
std::pair<size_t, size_t> Span(const Buffer& b, float start, float attack, float decay) {
    const size_t i0 = static_cast<size_t>(start * kRate);
    return {i0, std::min(b.size(), i0 + static_cast<size_t>((attack + 9.2f * decay) * kRate))};
}

// A struck body: decaying partials; the phase is restarted at the strike.
void AddModes(Buffer& b, float start, const std::vector<Mode>& modes, float attack = 0.0008f) {
    const Wavetable& sine = Wavetable::Sine();
    for (const Mode& m : modes) {
        const auto [i0, i1] = Span(b, start, attack, m.decay);
        synth::PercEnv env(attack, m.decay);
        for (size_t i = i0; i < i1; ++i)
            b[i] += m.amp * env.Next() * sine.At(m.freq * TimeOf(i - i0));
    }
}

// Filtered noise burst: band-passed at `centre`, shaped by an attack/decay envelope.
void AddNoiseBurst(Buffer& b, Rng& rng, float start, float centre, float q, float amp, float attack,
                   float decay) {
    Svf f;
    f.Set(centre, q);
    const auto [i0, i1] = Span(b, start, attack, decay);
    synth::PercEnv env(attack, decay);
    for (size_t i = i0; i < i1; ++i) {
        f.Run(rng.Bipolar());
        b[i] += amp * env.Next() * f.band();
    }
}

// ---- Impacts ----

engine::AudioClipPtr ImpactSand(int k, const std::string& name) {
    Rng rng(1000 + k);
    Buffer b = Silence(0.32f);
    // Thump: a low sine whose pitch drops as the sand gives way, under a muffled hiss.
    const float f0 = 78.0f + 14.0f * k;
    const Wavetable& sine = Wavetable::Sine();
    double phase = 0;
    Svf low;
    low.Set(650.0f + 180.0f * k, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        phase += f0 * (1.0f + 0.6f * std::exp(-t / 0.015f)) / kRate;
        low.Run(rng.Bipolar());
        b[i] += 0.9f * Perc(t, 0.002f, 0.045f) * sine.At(phase) +
                0.7f * Perc(t, 0.003f, 0.06f) * low.low();
    }
    // A few grains scatter afterwards.
    for (int g = 0; g < 14; ++g) {
        const float at = 0.01f + 0.16f * rng.Uniform() * rng.Uniform();
        AddNoiseBurst(b, rng, at, rng.Range(2500, 4500), 2.0f, 0.06f * rng.Range(0.3f, 1.0f),
                      0.0005f, 0.004f);
    }
    return OneShot(std::move(b), name, 0.8f);
}

engine::AudioClipPtr ImpactWood(int k, const std::string& name) {
    Rng rng(1100 + k);
    Buffer b = Silence(0.4f);
    const float f0 = 190.0f + 45.0f * k;
    AddModes(b, 0,
             {{f0, 1.0f, 0.085f},
              {f0 * 2.43f, 0.55f, 0.05f},
              {f0 * 3.88f, 0.3f, 0.03f},
              {f0 * 5.7f, 0.14f, 0.018f}});
    AddNoiseBurst(b, rng, 0, 1800.0f + 300.0f * k, 1.2f, 0.9f, 0.0005f, 0.006f);
    return OneShot(std::move(b), name, 0.8f);
}

engine::AudioClipPtr ImpactWall(int k, const std::string& name) {
    Rng rng(1200 + k);
    Buffer b = Silence(0.25f);
    const float f0 = 720.0f + 140.0f * k;
    AddModes(b, 0,
             {{f0, 0.8f, 0.028f},
              {f0 * 1.71f, 0.5f, 0.02f},
              {f0 * 2.93f, 0.35f, 0.013f},
              {f0 * 4.4f, 0.2f, 0.008f},
              {125, 0.7f, 0.03f}});
    AddNoiseBurst(b, rng, 0, 3200.0f + 400.0f * k, 1.0f, 1.1f, 0.0003f, 0.008f);
    return OneShot(std::move(b), name, 0.8f);
}

engine::AudioClipPtr ImpactBall(int k, const std::string& name) {
    Rng rng(1300 + k);
    Buffer b = Silence(0.35f);
    const float f0 = 1900.0f + 330.0f * k;
    AddModes(b, 0,
             {{f0, 1.0f, 0.09f},
              {f0 * 2.76f, 0.45f, 0.05f},
              {f0 * 5.4f, 0.2f, 0.025f},
              {f0 * 0.5f, 0.2f, 0.03f}});
    AddNoiseBurst(b, rng, 0, 6000.0f, 1.5f, 0.5f, 0.0002f, 0.002f);
    return OneShot(std::move(b), name, 0.7f);
}

// ---- Loops ----

// Two one-pole low-passes in a row: takes the hiss off a noise loop's top octaves.
class Mellow {
  public:
    explicit Mellow(float cutoff) {
        a_.Set(cutoff);
        b_.Set(cutoff);
    }
    float Run(float x) { return b_.Low(a_.Low(x)); }

  private:
    OnePole a_, b_;
};

engine::AudioClipPtr RollSand(const std::string& name) {
    const size_t n = kRate;  // 1 s
    const Buffer noise = Noise(n, 2001), wobble = Noise(64, 2002);
    Svf body, grit;
    body.Set(480, 0.7f);
    grit.Set(1500, 1.2f);
    Mellow soft(2200);
    Buffer b = Circular(n, [&](size_t i) {
        body.Run(noise[i]);
        grit.Run(noise[(i * 7 + 13) % n]);
        // Loudness wanders with the ground: a smooth periodic curve through 64 random points.
        const float u = static_cast<float>(i) * 64 / n;
        const size_t j = static_cast<size_t>(u);
        const float w = synth::Mix(wobble[j], wobble[(j + 1) % 64], u - j);
        return soft.Run((0.8f + 0.2f * w) * (body.low() + 0.2f * grit.band()));
    });
    return Loop(std::move(b), name, 0.6f);
}

engine::AudioClipPtr RollWall(const std::string& name) {
    const size_t n = kRate;
    const Buffer noise = Noise(n, 2101);
    Svf rumble, grit;
    rumble.Set(160, 0.9f);
    grit.Set(1300, 1.2f);
    Mellow soft(3000);
    Buffer b = Circular(n, [&](size_t i) {
        rumble.Run(noise[i]);
        grit.Run(noise[(i * 5 + 3) % n]);
        // Eight joints per second: a bump each time the ball crosses one.
        const float beat = std::fmod(TimeOf(i) * 8.0f, 1.0f);
        const float bump = std::exp(-beat * 9.0f);
        return soft.Run(rumble.low() * (0.9f + 0.6f * bump) + 0.3f * grit.band() * (0.5f + bump));
    });
    return Loop(std::move(b), name, 0.6f);
}

engine::AudioClipPtr RollWood(const std::string& name) {
    const size_t n = kRate;
    const Buffer noise = Noise(n, 2201);
    Svf hollow1, hollow2, rumble;
    hollow1.Set(310, 5.0f);
    hollow2.Set(640, 3.5f);
    rumble.Set(120, 0.8f);
    Mellow soft(2500);
    Buffer b = Circular(n, [&](size_t i) {
        const float x = noise[i];
        hollow1.Run(x);
        hollow2.Run(x);
        rumble.Run(x);
        // Four plank seams per second knock the hollow body.
        const float beat = std::fmod(TimeOf(i) * 4.0f, 1.0f);
        const float knock = std::exp(-beat * 25.0f);
        return soft.Run((hollow1.band() + 0.6f * hollow2.band()) * (0.5f + 1.2f * knock) +
                        0.5f * rumble.low());
    });
    return Loop(std::move(b), name, 0.6f);
}

engine::AudioClipPtr DigLoop(const std::string& name) {
    const size_t n = kRate / 2;  // two strokes of a quarter second
    const Buffer noise = Noise(n, 2301);
    Rng rng(2302);
    Buffer crackle(n, 0.0f);
    for (int k = 0; k < 180; ++k) crackle[rng.Int(static_cast<int>(n))] = rng.Bipolar();
    Svf scrape, grains, body;
    grains.Set(2600, 2.0f);
    body.Set(350, 0.8f);
    Mellow soft(3500);
    Buffer b = Circular(n, [&](size_t i) {
        const float stroke = std::fmod(TimeOf(i) * 4.0f, 1.0f);
        const float env = std::min(1.0f, stroke * 12.0f) * std::exp(-stroke * 2.2f) + 0.15f;
        // The scrape brightens as the stroke digs in.
        if (i % 16 == 0) scrape.Set(900.0f + 1400.0f * stroke, 1.1f);
        scrape.Run(noise[i]);
        grains.Run(crackle[i] * 6.0f);
        body.Run(noise[(i * 3 + 1) % n]);
        return soft.Run(env * (scrape.band() + 0.4f * grains.band() + 0.8f * body.low()));
    });
    return Loop(std::move(b), name, 0.6f);
}

// ---- Bomb ----

engine::AudioClipPtr BombBeep(const std::string& name) {
    Buffer b = Silence(0.14f);
    const Wavetable tone({1.0f, 0.0f, 0.25f, 0.0f, 0.08f});
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        const float env = std::min(1.0f, t / 0.003f) * std::min(1.0f, (0.14f - t) / 0.03f);
        b[i] = env * tone.At(1318.5f * t);
    }
    return OneShot(std::move(b), name, 0.6f);
}

engine::AudioClipPtr BombExplode(int k, const std::string& name) {
    Rng rng(2400 + k);
    Buffer b = Silence(1.7f);
    const Wavetable& sine = Wavetable::Sine();
    Svf body;
    OnePole smooth;
    smooth.Set(40);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        // The roar darkens as it dies away; the sub thump sinks from 60 to 30 Hz.
        if (i % 32 == 0) body.Set(150.0f + 3800.0f * std::exp(-t / (0.12f + 0.05f * k)), 0.7f);
        body.Run(rng.Bipolar());
        phase += (30.0f + 30.0f * std::exp(-t / 0.08f)) / kRate;
        const float roar =
            Perc(t, 0.002f, 0.3f + 0.08f * k) * 0.75f + 0.25f * Perc(t, 0.002f, 0.9f);
        const float rumble = 1.0f + 0.5f * smooth.Low(rng.Bipolar() * 8.0f);
        b[i] = roar * rumble * body.low() + 1.1f * Perc(t, 0.003f, 0.22f) * sine.At(phase);
    }
    // Debris crackle in the first moments.
    for (int c = 0; c < 40; ++c) {
        const float at = 0.03f + 0.7f * rng.Uniform() * rng.Uniform();
        AddNoiseBurst(b, rng, at, rng.Range(1200, 3500), 1.5f, 0.12f * (1.0f - at), 0.0005f,
                      0.006f);
    }
    return OneShot(std::move(b), name, 0.9f);
}

// ---- Spikes, switches, gates ----

// A ball bursting: a sharp crack of air, the skin's quick squeak downwards and a puff.
engine::AudioClipPtr BallPop(const std::string& name) {
    Rng rng(2600);
    Buffer b = Silence(0.3f);
    const Wavetable& sine = Wavetable::Sine();
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        phase += (900.0f * std::exp(-t / 0.03f) + 180.0f) / kRate;
        b[i] += 0.6f * Perc(t, 0.0005f, 0.035f) * sine.At(phase);
    }
    AddNoiseBurst(b, rng, 0, 2400, 0.7f, 1.0f, 0.0003f, 0.012f);
    AddNoiseBurst(b, rng, 0.004f, 700, 0.5f, 0.5f, 0.004f, 0.06f);
    return OneShot(std::move(b), name, 0.8f);
}

// A switch pressed home: a small latch clicks, then the plate knocks down on its stop.
engine::AudioClipPtr SwitchClick(const std::string& name) {
    Rng rng(2700);
    Buffer b = Silence(0.25f);
    AddModes(b, 0, {{2600, 0.7f, 0.006f}, {4100, 0.3f, 0.004f}}, 0.0003f);
    AddModes(b, 0.045f, {{320, 1.0f, 0.05f}, {710, 0.45f, 0.03f}, {1530, 0.2f, 0.015f}}, 0.0008f);
    AddNoiseBurst(b, rng, 0.045f, 1800, 1.2f, 0.25f, 0.0004f, 0.008f);
    return OneShot(std::move(b), name, 0.6f);
}

// A gate sliding open: an iron scrape that rises as it speeds up, ending in a clank.
engine::AudioClipPtr GateOpen(const std::string& name) {
    Rng rng(2800);
    Buffer b = Silence(0.7f);
    Svf scrape;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        if (i % 32 == 0) scrape.Set(500.0f + 2200.0f * std::min(1.0f, t / 0.4f), 6.0f);
        scrape.Run(rng.Bipolar());
        const float env =
            std::min(1.0f, t / 0.05f) * (t < 0.4f ? 1.0f : std::exp(-(t - 0.4f) / 0.02f));
        b[i] += 0.5f * env * scrape.band();
    }
    AddModes(b, 0.4f, {{440, 0.9f, 0.12f}, {1010, 0.5f, 0.08f}, {2330, 0.25f, 0.05f}}, 0.0005f);
    return OneShot(std::move(b), name, 0.6f);
}

// ---- Small sounds ----

engine::AudioClipPtr GrainClick(const std::string& name) {
    Rng rng(2500);
    Buffer b = Silence(0.035f);
    AddModes(b, 0, {{3100, 1.0f, 0.004f}, {5200, 0.4f, 0.0025f}}, 0.0003f);
    AddNoiseBurst(b, rng, 0, 7000, 1.0f, 0.4f, 0.0002f, 0.0015f);
    return OneShot(std::move(b), name, 0.55f);
}

engine::AudioClipPtr Button(const std::string& name) {
    Buffer b = Silence(0.07f);
    const Wavetable& sine = Wavetable::Sine();
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        phase += (900.0f + 500.0f * std::min(1.0f, t / 0.015f)) / kRate;
        b[i] = Perc(t, 0.001f, 0.02f) * sine.At(phase) +
               0.4f * Perc(t, 0.0003f, 0.002f) * sine.At(4000.0f * t);
    }
    return OneShot(std::move(b), name, 0.55f);
}

// A bell: a few inharmonic partials with long, staggered decays.
void AddBell(Buffer& b, float start, float freq, float amp, float decay) {
    AddModes(b, start,
             {{freq, amp, decay},
              {freq * 2.0f, amp * 0.35f, decay * 0.6f},
              {freq * 3.01f, amp * 0.12f, decay * 0.4f},
              {freq * 4.2f, amp * 0.08f, decay * 0.25f}},
             0.001f);
}

engine::AudioClipPtr Goal(const std::string& name) {
    Buffer b = Silence(1.5f);
    const float notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i)
        AddBell(b, 0.085f * i, synth::MidiHz(notes[i]), 1.0f - 0.1f * i, 0.35f + 0.1f * i);
    return OneShot(std::move(b), name, 0.7f);
}

// One star filling in on the level-complete panel: a bright bell, a step higher per star.
engine::AudioClipPtr StarFill(int k, const std::string& name) {
    Buffer b = Silence(0.9f);
    const float notes[] = {88, 91, 96};  // E6 G6 C7
    AddBell(b, 0, synth::MidiHz(notes[k]), 1.0f, 0.3f);
    AddBell(b, 0.04f, synth::MidiHz(notes[k] + 12), 0.35f, 0.2f);
    return OneShot(std::move(b), name, 0.6f);
}

// A brassy note: a band-limited saw that opens up with its attack, with a little vibrato.
void AddBrass(Buffer& b, float start, float dur, float note, float amp) {
    static const Wavetable saw([] {
        std::vector<float> h;
        for (int k = 1; k <= 14; ++k) h.push_back(1.0f / k);
        return h;
    }());
    const Wavetable& sine = Wavetable::Sine();
    const float f = synth::MidiHz(note);
    Svf tone;
    const size_t i0 = static_cast<size_t>(start * kRate);
    const size_t i1 = std::min(b.size(), static_cast<size_t>((start + dur + 0.12f) * kRate));
    double phase = 0;
    for (size_t i = i0; i < i1; ++i) {
        const float t = TimeOf(i) - start;
        const float env =
            std::min(1.0f, t / 0.025f) * (t < dur ? 1.0f - 0.25f * std::min(1.0f, t / 0.4f)
                                                  : 0.75f * std::exp(-(t - dur) / 0.03f));
        const float vib = 1.0f + 0.004f * std::min(1.0f, t / 0.3f) * sine.At(5.5f * t);
        phase += f * vib / kRate;
        if ((i - i0) % 16 == 0) tone.Set(f * (1.5f + 5.0f * env), 0.8f);
        tone.Run(saw.At(phase));
        b[i] += amp * env * tone.low();
    }
}

engine::AudioClipPtr LevelComplete(const std::string& name) {
    Buffer b = Silence(2.6f);
    // G4 C5 E5 G5 in quick steps, then a held C major chord with the C6 on top.
    const float run[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) AddBrass(b, 0.13f * i, 0.11f, run[i], 0.5f);
    for (float note : {72.0f, 76.0f, 79.0f}) AddBrass(b, 0.55f, 1.5f, note, 0.3f);
    AddBrass(b, 0.55f, 1.5f, 84, 0.45f);
    AddBell(b, 0.55f, synth::MidiHz(96), 0.25f, 0.6f);
    // A soft timpani under the chord.
    AddModes(b, 0.55f, {{98, 0.6f, 0.35f}, {147, 0.25f, 0.2f}}, 0.003f);
    return OneShot(std::move(b), name, 0.75f);
}

using Maker = std::function<engine::AudioClipPtr(const std::string&)>;

const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = [] {
        std::map<std::string, Maker> m;
        const std::pair<const char*, engine::AudioClipPtr (*)(int, const std::string&)> sets[] = {
            {"impact_sand_", ImpactSand},
            {"impact_wood_", ImpactWood},
            {"impact_wall_", ImpactWall},
            {"impact_ball_", ImpactBall}};
        for (const auto& [prefix, make] : sets)
            for (int k = 0; k < 3; ++k)
                // An init-capture: clang 14 cannot capture a structured binding by name.
                m[prefix + std::to_string(k)] = [maker = make, k](const std::string& n) {
                    return maker(k, n);
                };
        for (int k = 0; k < 2; ++k)
            m["bomb_explode_" + std::to_string(k)] = [k](const std::string& n) {
                return BombExplode(k, n);
            };
        m["roll_sand"] = RollSand;
        m["roll_wall"] = RollWall;
        m["roll_wood"] = RollWood;
        m["dig_loop"] = DigLoop;
        m["bomb_beep"] = BombBeep;
        m["grain_click"] = GrainClick;
        m["goal"] = Goal;
        for (int k = 0; k < 3; ++k)
            m["star_fill_" + std::to_string(k)] = [k](const std::string& n) {
                return StarFill(k, n);
            };
        m["level_complete"] = LevelComplete;
        m["ball_pop"] = BallPop;
        m["switch_click"] = SwitchClick;
        m["gate_open"] = GateOpen;
        m["button"] = Button;
        m["music_theme"] = [](const std::string& n) { return MusicSynth::Make(n); };
        return m;
    }();
    return makers;
}

}  // namespace

engine::AudioClipPtr SoundSynth::Make(const std::string& name) {
    auto it = Makers().find(name);
    return it == Makers().end() ? nullptr : it->second(name);
}

const std::vector<std::string>& SoundSynth::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, maker] : Makers()) v.push_back(name);
        return v;
    }();
    return names;
}

bool SoundSynth::IsLoop(const std::string& name) {
    return name == "roll_sand" || name == "roll_wall" || name == "roll_wood" ||
           name == "dig_loop" || name == "music_theme";
}
