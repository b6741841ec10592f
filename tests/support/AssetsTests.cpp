/*
 * Checks the generated textures and sound clips by measuring them rather than against stored
 * samples. Small helpers read pixels and samples and reduce them to numbers, such as the step
 * across a texture's seam or a clip's loudness, and the tests set limits on those. Assets is used
 * in three ways: the Make functions generate afresh, Texture and Clip hand out a cached copy, and
 * the file functions write to a folder and read back. Much of the checking compares these ways
 * with each other. Assets keeps state between calls, so tests that count log messages reset it
 * first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "engine/core/Log.h"
#include "support/Assets.h"
#include "synth/SoundSynth.h"

namespace {

// v - 1 flips the lowest set bit and those below it, so the result is zero only when there was a
// single bit: 64 & 63 is 0, while 96 & 95 is 64. Zero would pass that test too, hence the check
// for v > 0.
bool IsPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// The looks are numbered 0 to 15; the sand, illustration and background textures each have one per
// number.
constexpr int kThemes = 16;
// The textures that are repeated over a surface and so have to tile in both directions.
const std::vector<std::string> kSurfaces = [] {
    std::vector<std::string> v{"wood", "stone", "metal"};
    for (int i = 0; i < kThemes; ++i) v.push_back("sand" + std::to_string(i));
    return v;
}();
const std::vector<std::string> kSprites = {"grain", "dot", "glow", "flash", "star", "hand"};

// Pixels are stored row by row with four bytes each, channels 0 to 2 for colour and 3 for alpha.
// In a texture 64 wide, x = 2 and y = 1 begin at byte (64 + 2) * 4 = 264. The coordinates are not
// checked.
int Channel(const engine::Texture& t, int x, int y, int c) {
    return t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4 + c];
}

// Mean RGB difference between column (or row) a and b.
double LineDifference(const engine::Texture& t, int a, int b, bool columns) {
    // A column has as many pixels as the image is high, a row as many as it is wide. Dividing by 3
    // * n at the end makes images of different sizes comparable.
    const int n = columns ? t.height() : t.width();
    double sum = 0;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            const int pa = columns ? Channel(t, a, i, c) : Channel(t, i, a, c);
            const int pb = columns ? Channel(t, b, i, c) : Channel(t, i, b, c);
            sum += std::abs(pa - pb);
        }
    return sum / (3.0 * n);
}

// The step across the wrap-around seam against the largest step between neighbouring lines
// inside the image: at most about 1 when the texture tiles (its own plank or brick edges may
// fall on the seam), far above 1 when the two edges do not match.
double SeamRatio(const engine::Texture& t, bool columns) {
    const int n = columns ? t.width() : t.height();
    double inner = 0;
    for (int i = 0; i + 1 < n; ++i) inner = std::max(inner, LineDifference(t, i, i + 1, columns));
    // The lower bound avoids a division by zero when all neighbouring lines are equal. If the seam
    // matches as well, the ratio is then 0.
    return LineDifference(t, n - 1, 0, columns) / std::max(inner, 1e-6);
}

// Generates each texture twice and fetches it once from the cache; the three must agree byte for
// byte.
TEST(AssetsTextures, EveryTextureIsDeterministicAndPowerOfTwo) {
    for (const std::string& name : Assets::TextureNames()) {
        SCOPED_TRACE(name);
        const engine::TexturePtr a = Assets::MakeTexture(name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->name(), name);
        EXPECT_TRUE(IsPowerOfTwo(a->width()) && IsPowerOfTwo(a->height()));
        ASSERT_EQ(a->pixels().size(), static_cast<size_t>(a->width()) * a->height() * 4);
        // The cached copy was made at another moment (after other textures); it must not
        // depend on what was generated before it.
        EXPECT_EQ(Assets::Texture(name)->pixels(), a->pixels());
        EXPECT_EQ(Assets::MakeTexture(name)->pixels(), a->pixels());
    }
}

TEST(AssetsTextures, SurfacesTileAcrossBothEdges) {
    for (const std::string& name : kSurfaces) {
        SCOPED_TRACE(name);
        const engine::TexturePtr t = Assets::Texture(name);
        EXPECT_TRUE(t->repeat);
        EXPECT_LT(SeamRatio(*t, true), 1.2);
        EXPECT_LT(SeamRatio(*t, false), 1.2);
    }
}

// Tests the measure itself, so that the limit of 1.2 in the tiling test is known to mean
// something.
TEST(AssetsTextures, SeamMeasureFlagsAnImageThatDoesNotTile) {
    // A left-to-right ramp: smooth inside, one big jump from its right edge back to its left.
    const int n = 64;
    // With 64 columns the values x * 4 run from 0 to 252 and still fit a byte. Neighbouring
    // columns differ by 4 and the seam by 252, a ratio of 63, well over the 10 asked for.
    std::vector<unsigned char> px(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c) px[(y * n + x) * 4 + c] = static_cast<unsigned char>(x * 4);
    const engine::Texture ramp(n, n, px, "ramp");
    EXPECT_GT(SeamRatio(ramp, true), 10.0);
    EXPECT_LT(SeamRatio(ramp, false), 1.2);  // rows are identical: that direction tiles
}

TEST(AssetsTextures, EverySandLookIsDistinct) {
    std::vector<std::array<double, 3>> mean;
    for (int i = 0; i < kThemes; ++i) {
        const engine::TexturePtr t = Assets::Texture("sand" + std::to_string(i));
        std::array<double, 3> m{};
        // Steps from pixel to pixel and adds up the three colours, leaving alpha out. Dividing by
        // the number of bytes over four, which is the number of pixels, gives the mean colour.
        for (size_t p = 0; p < t->pixels().size(); p += 4)
            for (int c = 0; c < 3; ++c) m[c] += t->pixels()[p + c];
        for (double& v : m) v /= t->pixels().size() / 4.0;
        mean.push_back(m);
    }
    for (int a = 0; a < kThemes; ++a)
        for (int b = a + 1; b < kThemes; ++b) {
            // The differences of the three channels are added, so 10 per channel is just not
            // enough. Each pair is compared once because b starts after a.
            const double d = std::abs(mean[a][0] - mean[b][0]) + std::abs(mean[a][1] - mean[b][1]) +
                             std::abs(mean[a][2] - mean[b][2]);
            EXPECT_GT(d, 30.0) << "sand" << a << " vs sand" << b;
        }
}

TEST(AssetsTextures, SpritesAreCutOutAndPicturesAreOpaque) {
    for (const std::string& name : kSprites) {
        SCOPED_TRACE(name);
        const engine::TexturePtr t = Assets::Texture(name);
        const int w = t->width(), h = t->height();
        EXPECT_FALSE(t->repeat);
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_EQ(Channel(*t, x, y, 3), 0) << "corner " << x << "," << y;
    }
    // The hand is left out because its middle is not what matters; the place of its fingertip is
    // checked below.
    for (const char* name : {"grain", "dot", "glow", "flash", "star"}) {
        const engine::TexturePtr t = Assets::Texture(name);
        EXPECT_GT(Channel(*t, t->width() / 2, t->height() / 2, 3), 200) << name;
    }
    // The hand points up: its fingertip is near the top, a little left of centre.
    const engine::TexturePtr hand = Assets::Texture("hand");
    // Solid at row 6 and empty at row 0 of the same column: the finger ends a few pixels below the
    // upper edge.
    EXPECT_GT(Channel(*hand, 56, 6, 3), 200);
    EXPECT_EQ(Channel(*hand, 56, 0, 3), 0);
    for (int i = 0; i < kThemes; ++i)
        for (const std::string kind : {"illustration", "background"}) {
            const engine::TexturePtr t = Assets::Texture(kind + std::to_string(i));
            SCOPED_TRACE(t->name());
            EXPECT_EQ(t->width(), 256);
            EXPECT_EQ(t->height(), kind == "background" ? 512 : 256);
            // Collected into one flag so that a failure is reported once per texture and not for
            // each of up to 131072 pixels.
            bool opaque = true;
            for (size_t p = 3; p < t->pixels().size(); p += 4)
                opaque = opaque && t->pixels()[p] == 255;
            EXPECT_TRUE(opaque);
        }
}

TEST(AssetsTextures, UnknownNameGivesWhiteAndLogsOnce) {
    // Forgets what earlier tests left in Assets, so that the count of one message does not depend
    // on the order of the tests.
    Assets::Reset();
    engine::LogCapture log;
    const engine::TexturePtr t = Assets::Texture("no_such_texture");
    Assets::Texture("no_such_texture");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, Assets::Texture("white"));
    EXPECT_EQ(log.Count("Assets: no texture named no_such_texture"), 1);
    // Only the cached lookup falls back to white; the generator itself answers an unknown name
    // with null.
    EXPECT_EQ(Assets::MakeTexture("no_such_texture"), nullptr);
}

struct ClipStats {
    // Loudness, mean step from one sample to the next, and largest absolute sample, all in 16-bit
    // sample units.
    double rms = 0, meanStep = 0;
    int peak = 0;
};

// Needs at least two samples, since it divides by the size and by the size less one; the caller
// asserts more than 1000 first. The squares are summed as double because their total would
// overflow an int.
ClipStats Measure(const engine::AudioClip& c) {
    ClipStats s;
    const std::vector<short>& v = c.samples();
    double sq = 0, steps = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        sq += static_cast<double>(v[i]) * v[i];
        s.peak = std::max(s.peak, std::abs(static_cast<int>(v[i])));
        if (i) steps += std::abs(v[i] - v[i - 1]);
    }
    s.rms = std::sqrt(sq / v.size());
    s.meanStep = steps / (v.size() - 1);
    return s;
}

TEST(AssetsClips, EveryClipIsAudibleUnclippedAndJoinsCleanly) {
    for (const std::string& name : Assets::ClipNames()) {
        SCOPED_TRACE(name);
        const engine::AudioClipPtr c = Assets::Clip(name);
        ASSERT_NE(c, nullptr);
        ASSERT_GT(c->samples().size(), 1000u);
        const ClipStats s = Measure(*c);
        EXPECT_GT(s.rms, 800.0);
        // Normalised with headroom: a sample at the int16 rails would mean it was clipped.
        EXPECT_LT(s.peak, 31500);
        const int first = c->samples().front(), last = c->samples().back();
        // A loop is heard across its end, so its last sample is compared with its first. With a
        // mean step of 100 that jump may be up to 3 * 100 + 64 = 364. Other clips must instead
        // begin and end close to silence, or they would click.
        if (SoundSynth::IsLoop(name)) {
            // A loop starts at a zero crossing and its end leads into it like any other step.
            EXPECT_LE(std::abs(first), 64 + s.meanStep);
            EXPECT_LE(std::abs(last - first), 3.0 * s.meanStep + 64);
        } else {
            EXPECT_LE(std::abs(first), 64);
            EXPECT_LE(std::abs(last), 64);
        }
    }
}

TEST(AssetsClips, ClipsAreDeterministicAndCached) {
    for (const char* name : {"impact_sand_0", "roll_wood", "bomb_explode_1", "goal"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Assets::MakeClip(name)->samples(), Assets::MakeClip(name)->samples());
        // Compares pointers: both calls must return the same object, while the line above compares
        // the samples of two separate ones.
        EXPECT_EQ(Assets::Clip(name), Assets::Clip(name));
        EXPECT_EQ(Assets::Clip(name)->samples(), Assets::MakeClip(name)->samples());
    }
}

TEST(AssetsClips, VariantsOfASetDiffer) {
    for (const std::string prefix : {"impact_sand", "impact_wood", "impact_wall", "impact_ball"}) {
        const std::vector<engine::AudioClipPtr> set = Assets::ClipSet(prefix);
        ASSERT_EQ(set.size(), 3u) << prefix;
        // The position in the set matches the number in the name, so callers can rely on the
        // order.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(set[k]->name(), prefix + "_" + std::to_string(k));
        EXPECT_NE(set[0]->samples(), set[1]->samples());
        EXPECT_NE(set[1]->samples(), set[2]->samples());
    }
    EXPECT_EQ(Assets::ClipSet("bomb_explode").size(), 2u);
    EXPECT_TRUE(Assets::ClipSet("no_such_set").empty());
}

TEST(AssetsClips, MusicLoopsForHalfAMinuteOrMore) {
    const engine::AudioClipPtr m = Assets::Clip("music_theme");
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->length(), 30.0f);
    EXPECT_LE(m->length(), 60.0f);
    EXPECT_TRUE(SoundSynth::IsLoop("music_theme"));
    // No silent stretch: every second of the tune carries sound.
    const std::vector<short>& v = m->samples();
    // Takes whole seconds only. The condition keeps the last window inside the samples, and a
    // remainder shorter than a second is left out.
    for (size_t start = 0; start + engine::AudioClip::kRate <= v.size();
         start += engine::AudioClip::kRate) {
        double sq = 0;
        for (size_t i = start; i < start + engine::AudioClip::kRate; ++i)
            sq += static_cast<double>(v[i]) * v[i];
        EXPECT_GT(std::sqrt(sq / engine::AudioClip::kRate), 500.0)
            << "second " << start / engine::AudioClip::kRate;
    }
}

TEST(AssetsClips, UnknownClipIsNullAndLogsOnce) {
    // A name already reported by an earlier test could otherwise keep the message from appearing
    // here.
    Assets::Reset();
    engine::LogCapture log;
    EXPECT_EQ(Assets::Clip("no_such_clip"), nullptr);
    EXPECT_EQ(Assets::Clip("no_such_clip"), nullptr);
    EXPECT_EQ(log.Count("Assets: no clip named no_such_clip"), 1);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

TEST(AssetsClipFiles, BuiltFilesReadBackAsTheSynthesisedClipsAndDamageIsRefused) {
    const std::string dir = testfolders::NewTempFolder("zandor-clips");
    std::string error;
    ASSERT_TRUE(Assets::WriteClipFiles(dir, &error)) << error;
    for (const std::string name : {"bomb_beep", "impact_sand_0", "music_theme"}) {
        SCOPED_TRACE(name);
        const engine::AudioClipPtr read = Assets::ReadClipFile(dir + "/" + name + ".pcm", name);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name(), name);
        EXPECT_EQ(read->samples(), Assets::MakeClip(name)->samples());
    }
    EXPECT_EQ(Assets::ReadClipFile(dir + "/no_such_clip.pcm", "x"), nullptr);

    // A file cut short, one with a byte too many and one of another kind are not clips.
    const std::string good = dir + "/bomb_beep.pcm";
    // Taken from the intact file, which none of the cases touches; they work on a copy.
    const auto size = fs::file_size(good);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"truncated", [&](const std::string& p) { fs::resize_file(p, size - 2); }},
        {"trailing byte", [&](const std::string& p) { std::ofstream(p, std::ios::app) << 'x'; }},
        {"wrong magic",
         [&](const std::string& p) {
             // Opened for reading and writing, the file keeps its contents. Only the first four
             // bytes change and the length stays right, so the refusal has to come from the
             // header.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write("RIFF", 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = dir + "/damaged.pcm";
        // Starts each case from a new copy, so the damage of one does not carry over into the
        // next.
        fs::copy_file(good, p, fs::copy_options::overwrite_existing);
        c.damage(p);
        EXPECT_EQ(Assets::ReadClipFile(p, "bomb_beep"), nullptr);
    }
    fs::remove_all(dir);
}

TEST(AssetsTextureFiles, BuiltFilesReadBackWithTheirPixelsAndWrapModes) {
    const std::string dir = testfolders::NewTempFolder("zandor-tex");
    std::string error;
    ASSERT_TRUE(Assets::WriteTextureFiles(dir, &error)) << error;
    // Reads each texture back and compares it with a newly generated one, including the repeat and
    // mipmap settings, which the pixels alone would not show.
    for (const std::string& name : Assets::TextureNames()) {
        SCOPED_TRACE(name);
        const engine::TexturePtr made = Assets::MakeTexture(name);
        const engine::TexturePtr read = Assets::ReadTextureFile(dir + "/" + name + ".tex", name);
        ASSERT_TRUE(made && read);
        EXPECT_EQ(read->name(), name);
        EXPECT_EQ(read->width(), made->width());
        EXPECT_EQ(read->height(), made->height());
        EXPECT_EQ(read->repeat, made->repeat);
        EXPECT_EQ(read->mipmaps, made->mipmaps);
        EXPECT_TRUE(read->pixels() == made->pixels());
    }
    const std::string good = dir + "/sand0.tex";
    // Shortens the file in place. This has to come after the loop, which still needs sand0 whole.
    fs::resize_file(good, fs::file_size(good) - 1);
    EXPECT_EQ(Assets::ReadTextureFile(good, "sand0"), nullptr) << "a cut-short file is refused";
    EXPECT_EQ(Assets::ReadTextureFile(dir + "/none.tex", "none"), nullptr);
    fs::remove_all(dir);
}

}  // namespace
