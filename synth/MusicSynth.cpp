/*
 * Renders the whole tune into one float buffer and turns it into a 16-bit clip. Arrange walks the
 * bars and has each instrument add its samples to the Track, so voices mix by plain addition and
 * late tails land on the opening bars. Room then adds the reverberation, and Make scales the
 * result to a fixed peak. One random generator with a fixed seed serves both the plucks and the
 * noise hits, so adding, removing or moving one of those calls changes the noise in the ones after
 * it.
 */
#include "synth/MusicSynth.h"

#include <vector>

#include "synth/SynthTools.h"

using synth::kRate;
using synth::MidiHz;
using synth::Perc;
using synth::Rng;
using synth::Svf;
using synth::Wavetable;

namespace {

constexpr float kBeat = 0.5f;  // seconds
constexpr int kBars = 16;

// The tune's buffer; writes past the end wrap around to the start.
class Track {
  public:
    explicit Track(size_t n) : b_(n, 0.0f) {}
    // i stays below twice the length: no note is longer than the tune.
    void Add(size_t i, float v) { b_[i < b_.size() ? i : i - b_.size()] += v; }
    size_t size() const { return b_.size(); }
    std::vector<float>& data() { return b_; }

  private:
    std::vector<float> b_;
};

// Turns beats from the start of the tune into a sample index: beat 6 is 3 seconds in, so 3 *
// kRate.
size_t At(float beats) {
    return static_cast<size_t>(beats * kBeat * kRate);
}

struct Chord {
    int bass;      // MIDI note of the bass root
    int tones[3];  // the triad, voiced around middle C
};

// C Am F G C Em F G | C Am F G Em Am Dm G
const Chord kChords[kBars] = {
    {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
    {48, {60, 64, 67}}, {40, {59, 64, 67}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
    {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
    {40, {59, 64, 67}}, {45, {57, 60, 64}}, {38, {57, 62, 65}}, {43, {59, 62, 67}},
};

struct Note {
    float note, beats;
};

// The melody bar by bar; each bar adds up to four beats.
const std::vector<std::vector<Note>> kMelody = {
    {{76, 1}, {74, 0.5f}, {72, 0.5f}, {76, 1}, {79, 1}}, {{81, 1.5f}, {79, 0.5f}, {76, 2}},
    {{77, 1}, {76, 0.5f}, {74, 0.5f}, {72, 1}, {69, 1}}, {{71, 1}, {72, 0.5f}, {74, 0.5f}, {67, 2}},
    {{76, 1}, {79, 0.5f}, {76, 0.5f}, {84, 1}, {79, 1}}, {{83, 1.5f}, {81, 0.5f}, {79, 2}},
    {{81, 1}, {79, 0.5f}, {77, 0.5f}, {76, 1}, {74, 1}}, {{74, 1}, {76, 0.5f}, {77, 0.5f}, {74, 2}},
    {{76, 1}, {74, 0.5f}, {72, 0.5f}, {76, 1}, {79, 1}}, {{81, 1}, {84, 1}, {81, 1}, {79, 1}},
    {{77, 1.5f}, {81, 0.5f}, {79, 1}, {77, 1}},          {{76, 1}, {74, 1}, {71, 2}},
    {{79, 1}, {76, 0.5f}, {79, 0.5f}, {83, 2}},          {{81, 1}, {79, 0.5f}, {76, 0.5f}, {72, 2}},
    {{74, 1}, {77, 0.5f}, {81, 0.5f}, {79, 1}, {77, 1}}, {{76, 1}, {74, 1}, {71, 1}, {74, 1}},
};

// Karplus-Strong string: a noise burst circulating in a delay line that smooths it each pass.
void Pluck(Track& t, size_t start, float note, float amp, Rng& rng) {
    // The line holds about one cycle of the note, so higher notes get shorter lines. It has at
    // least 2 samples, so that the two averaged below are different ones.
    const int period = std::max(2, static_cast<int>(std::lround(kRate / MidiHz(note) - 0.5f)));
    std::vector<float> line(period);
    float prev = 0;
    for (float& v : line) v = prev = 0.6f * prev + 0.4f * rng.Bipolar();  // softened pick
    const size_t length = static_cast<size_t>(0.9f * kRate);
    int k = 0;
    for (size_t i = 0; i < length; ++i) {
        const int next = k + 1 == period ? 0 : k + 1;
        const float out = line[k];
        // Averaging neighbours dulls the sound a little on each pass and 0.996 takes some of its
        // level, so the bright pick mellows and dies away. Short lines go round more often, so
        // high notes fade sooner.
        line[k] = 0.996f * 0.5f * (line[k] + line[next]);
        k = next;
        // The last 400 samples fall linearly to zero, and the first 40 rise from it below, so
        // neither end of the note clicks.
        const float fade = i + 400 > length ? (length - i) / 400.0f : 1.0f;
        t.Add(start + i, amp * out * fade * std::min(1.0f, i / 40.0f));
    }
}

void Bass(Track& t, size_t start, float beats, float note, float amp) {
    static const Wavetable tone({1.0f, 0.35f, 0.12f});
    const float f = MidiHz(note);
    const size_t held = static_cast<size_t>(beats * kBeat * kRate);
    const size_t length = held + static_cast<size_t>(0.06f * kRate);
    const size_t rise = static_cast<size_t>(0.008f * kRate);
    synth::Decay pluck(0.08f), release(0.012f);
    for (size_t i = 0; i < length; ++i) {
        float env =
            (i < rise ? static_cast<float>(i) / rise : 1.0f) * (0.65f + 0.35f * pluck.Next());
        // The release envelope is first stepped when the held part ends, so its fall starts there
        // and not at the onset.
        if (i >= held) env *= release.Next();
        t.Add(start + i, amp * env * tone.At(f * static_cast<float>(i) / kRate));
    }
}

// Soft lead: a rounded, flute-like tone with a gentle vibrato after the onset.
void Lead(Track& t, size_t start, float beats, float note, float amp) {
    static const Wavetable tone({1.0f, 0.18f, 0.1f, 0.03f});
    const Wavetable& sine = Wavetable::Sine();
    const float f = MidiHz(note);
    // The note is let go after 92% of its beats, so a one-beat note holds 0.46 of its 0.5 seconds
    // and repeated notes stay separate.
    const size_t held = static_cast<size_t>(beats * kBeat * 0.92f * kRate);
    const size_t length = held + static_cast<size_t>(0.2f * kRate);
    const size_t rise = static_cast<size_t>(0.012f * kRate);
    synth::Decay swell(0.1f), release(0.03f);
    synth::PercEnv knockEnv(0.001f, 0.05f);
    double phase = 0;
    for (size_t i = 0; i < length; ++i) {
        const float s = static_cast<float>(i) / kRate;
        // No vibrato for the first 0.15 s, then it grows to 0.5% of the pitch at 0.35 s; at 0.25 s
        // it is 0.25%.
        const float vibDepth = 0.005f * synth::Clamp01((s - 0.15f) / 0.2f);
        // The phase is summed step by step because the frequency changes; multiplying the time by
        // the current frequency would make the wave jump.
        phase += f * (1.0f + vibDepth * sine.At(5.2f * s)) / kRate;
        float env = (i < rise ? static_cast<float>(i) / rise : 1.0f) * (0.8f + 0.2f * swell.Next());
        if (i >= held) env *= release.Next();
        // A marimba-like knock at the onset gives the notes their edge.
        const float knock = i < static_cast<size_t>(0.4f * kRate)
                                ? knockEnv.Next() * sine.At(4.0f * f * s) * 0.3f
                                : 0.0f;
        t.Add(start + i, amp * (env * tone.At(phase) + knock));
    }
}

// Sustained triad under everything, swelling in and out with each bar.
void Pad(Track& t, size_t start, const Chord& c, float amp) {
    static const Wavetable tone({1.0f, 0.0f, 0.08f});
    const size_t held = static_cast<size_t>(4 * kBeat * kRate);
    // The 0.6 s tail runs into the next bar while that bar's chord takes 0.25 s to rise, so the
    // chords overlap without a gap.
    const size_t length = held + static_cast<size_t>(0.6f * kRate);
    const size_t rise = static_cast<size_t>(0.25f * kRate);
    float f[3];
    for (int k = 0; k < 3; ++k) f[k] = MidiHz(static_cast<float>(c.tones[k])) / kRate;
    synth::Decay release(0.1f);
    for (size_t i = 0; i < length; ++i) {
        float env = i < rise ? static_cast<float>(i) / rise : 1.0f;
        if (i >= held) env *= release.Next();
        // Held as a double because the phase grows through the whole note, and a float would lose
        // part of its fraction.
        const double n = static_cast<double>(i);
        t.Add(start + i, amp * env * (tone.At(f[0] * n) + tone.At(f[1] * n) + tone.At(f[2] * n)));
    }
}

void Kick(Track& t, size_t start, float amp) {
    const Wavetable& sine = Wavetable::Sine();
    synth::PercEnv env(0.002f, 0.11f);
    synth::Decay drop(0.03f);
    double phase = 0;
    for (size_t i = 0; i < static_cast<size_t>(0.6f * kRate); ++i) {
        // The pitch drops from at most 118 Hz towards 48 Hz as the drop envelope dies away.
        phase += (48.0f + 70.0f * drop.Next()) / kRate;
        t.Add(start + i, amp * env.Next() * sine.At(phase));
    }
}

void NoiseHit(Track& t, size_t start, Rng& rng, float centre, float q, float amp, float decay,
              bool high) {
    Svf f;
    f.Set(centre, q);
    synth::PercEnv env(0.001f, decay);
    // The length follows the decay: 0.05 gives 0.46 s of noise, 0.018 about 0.17 s.
    const size_t length = static_cast<size_t>(decay * 9.2f * kRate);
    for (size_t i = 0; i < length; ++i) {
        f.Run(rng.Bipolar());
        t.Add(start + i, amp * env.Next() * (high ? f.high() : f.band()));
    }
}

void Arrange(Track& t) {
    Rng rng(4242);
    static const int kArp[8] = {0, 1, 2, 1, 3, 1, 2, 1};  // 3 = the root an octave up
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar];
        const float b0 = bar * 4.0f;
        Pad(t, At(b0), c, 0.05f);
        for (int e = 0; e < 8; ++e) {
            const int idx = kArp[e];
            const float note = idx == 3 ? c.tones[0] + 12.0f : static_cast<float>(c.tones[idx]);
            // Eighth notes on the beat are plucked a little harder than those between beats.
            Pluck(t, At(b0 + 0.5f * e), note, e % 2 ? 0.22f : 0.28f, rng);
        }
        // The bass plays the root twice, then the fifth (7 semitones up) and the octave: 48, 48,
        // 55, 60 in the first bar.
        Bass(t, At(b0), 1.4f, c.bass, 0.5f);
        Bass(t, At(b0 + 1.5f), 0.45f, c.bass, 0.35f);
        Bass(t, At(b0 + 2), 0.9f, c.bass + 7.0f, 0.42f);
        Bass(t, At(b0 + 3), 0.9f, c.bass + 12.0f, 0.38f);
        Kick(t, At(b0), 0.55f);
        Kick(t, At(b0 + 2), 0.45f);
        // These hits fall on the second and fourth beats, between the two kicks.
        NoiseHit(t, At(b0 + 1), rng, 1500, 1.0f, 0.22f, 0.05f, false);
        NoiseHit(t, At(b0 + 3), rng, 1500, 1.0f, 0.22f, 0.05f, false);
        for (int e = 0; e < 8; ++e)
            NoiseHit(t, At(b0 + 0.5f * e), rng, 6500, 0.8f, e % 2 ? 0.09f : 0.05f, 0.018f, true);
        // Each note starts where the one before ended: the first bar's notes start at beats 0, 1,
        // 1.5, 2 and 3.
        float beat = b0;
        for (const Note& n : kMelody[bar]) {
            Lead(t, At(beat), n.beats, n.note, 0.3f);
            beat += n.beats;
        }
    }
}

// A light room: four combs and two all-passes. The last seconds of the loop run through it
// first, so the tail of the end carries into the start.
void Room(std::vector<float>& b, float wet) {
    struct Comb {
        std::vector<float> d;
        size_t k = 0;
        float fb, z = 0;
        float Run(float x) {
            const float y = d[k];
            // Smoothing what is fed back makes the high frequencies of the echo die sooner than
            // the low ones.
            z = y * 0.7f + z * 0.3f;
            d[k] = x + z * fb;
            if (++k == d.size()) k = 0;
            return y;
        }
    };
    // Spreads each echo into a denser series without favouring any frequency.
    struct AllPass {
        std::vector<float> d;
        size_t k = 0;
        float Run(float x) {
            const float y = d[k] - 0.5f * x;
            d[k] = x + 0.5f * y;
            if (++k == d.size()) k = 0;
            return y;
        }
    };
    // The delays all differ, so the combs' echoes do not pile up on the same samples; the longer
    // ones feed back slightly less.
    Comb combs[4] = {{std::vector<float>(1116), 0, 0.8f},
                     {std::vector<float>(1277), 0, 0.79f},
                     {std::vector<float>(1422), 0, 0.78f},
                     {std::vector<float>(1557), 0, 0.77f}};
    AllPass aps[2] = {{std::vector<float>(556)}, {std::vector<float>(341)}};
    const size_t n = b.size(), warm = std::min(n, static_cast<size_t>(4 * kRate));
    std::vector<float> out(n);
    // The first pass, over the final 4 seconds, only fills the delay lines and its output is
    // dropped; the second covers the tune from sample 0 and is kept. A buffer shorter than 4
    // seconds is used whole for the first pass.
    for (size_t i = n - warm; i < 2 * n; ++i) {
        const float x = b[i < n ? i : i - n];
        float y = 0;
        for (Comb& c : combs) y += c.Run(x);
        for (AllPass& a : aps) y = a.Run(y);
        if (i >= n) out[i - n] = x + wet * 0.25f * y;
    }
    b.swap(out);
}

}  // namespace

engine::AudioClipPtr MusicSynth::Make(const std::string& name) {
    Track t(static_cast<size_t>(kSeconds * kRate));
    Arrange(t);
    std::vector<float>& b = t.data();
    Room(b, 0.35f);
    // Starts just above zero so that a silent buffer does not divide by zero.
    float peak = 1e-9f;
    for (float v : b) peak = std::max(peak, std::abs(v));
    const float gain = 0.6f * 32767.0f / peak;
    std::vector<short> s(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        const float v = b[i] * gain;
        // The cast cuts towards zero, so half a step is added away from zero to round: -2.7
        // becomes -3.2 and then -3.
        s[i] = static_cast<short>(v < 0 ? v - 0.5f : v + 0.5f);
    }
    return std::make_shared<engine::AudioClip>(name, std::move(s));
}
