#include "support/Assets.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "support/PictureSynth.h"
#include "support/SoundSynth.h"
#include "support/TextureSynth.h"

namespace {
// Each unknown name is reported once, not on every frame that asks for it.
void ReportMissing(const char* kind, const std::string& name) {
    static std::set<std::string> reported;
    if (reported.insert(std::string(kind) + name).second)
        engine::Log::ErrorParts("Assets: no ", kind, " named ", name);
}
}  // namespace

engine::TexturePtr Assets::MakeTexture(const std::string& name) {
    if (auto t = TextureSynth::Make(name)) return t;
    return PictureSynth::Make(name);
}

engine::AudioClipPtr Assets::MakeClip(const std::string& name) {
    return SoundSynth::Make(name);
}

engine::TexturePtr Assets::Texture(const std::string& name) {
    static std::map<std::string, engine::TexturePtr> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    engine::TexturePtr t = MakeTexture(name);
    if (!t) {
        ReportMissing("texture", name);
        return name == "white" ? nullptr : Texture("white");
    }
    cache.emplace(name, t);
    return t;
}

engine::AudioClipPtr Assets::Clip(const std::string& name) {
    static std::map<std::string, engine::AudioClipPtr> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    engine::AudioClipPtr c = MakeClip(name);
    if (!c) {
        ReportMissing("clip", name);
        return nullptr;
    }
    cache.emplace(name, c);
    return c;
}

std::vector<engine::AudioClipPtr> Assets::ClipSet(const std::string& prefix) {
    const std::vector<std::string>& known = SoundSynth::Names();
    std::vector<engine::AudioClipPtr> out;
    for (int i = 0;; ++i) {
        const std::string name = prefix + "_" + std::to_string(i);
        if (std::find(known.begin(), known.end(), name) == known.end()) break;
        out.push_back(Clip(name));
    }
    return out;
}

std::vector<std::string> Assets::TextureNames() {
    std::vector<std::string> names = TextureSynth::Names();
    const std::vector<std::string>& pictures = PictureSynth::Names();
    names.insert(names.end(), pictures.begin(), pictures.end());
    return names;
}

std::vector<std::string> Assets::ClipNames() {
    return SoundSynth::Names();
}
