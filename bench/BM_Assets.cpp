// Generating the assets made by code: all surface textures and sprites (made at start-up, on
// first use), the ten theme pictures (the stage screens), the sound effects and the music
// (made on first use and kept). Budget: textures under 50 ms in total, the music under 200 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "support/Assets.h"
#include "synth/PictureSynth.h"
#include "synth/TextureSynth.h"

namespace {

void BM_AllSurfacesAndSprites(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : TextureSynth::Names())
            benchmark::DoNotOptimize(Assets::MakeTexture(name));
}
BENCHMARK(BM_AllSurfacesAndSprites)->Unit(benchmark::kMillisecond);

void BM_AllThemePictures(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : PictureSynth::Names())
            benchmark::DoNotOptimize(Assets::MakeTexture(name));
}
BENCHMARK(BM_AllThemePictures)->Unit(benchmark::kMillisecond);

void BM_Texture(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(Assets::MakeTexture(name));
}
BENCHMARK_CAPTURE(BM_Texture, sand0, "sand0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Texture, background2, "background2")->Unit(benchmark::kMillisecond);

void BM_AllSoundEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : Assets::ClipNames())
            if (name != "music_theme") benchmark::DoNotOptimize(Assets::MakeClip(name));
}
BENCHMARK(BM_AllSoundEffects)->Unit(benchmark::kMillisecond);

void BM_MusicTheme(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Assets::MakeClip("music_theme"));
}
BENCHMARK(BM_MusicTheme)->Unit(benchmark::kMillisecond);

}  // namespace
