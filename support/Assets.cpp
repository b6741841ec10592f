/*
 * Serves textures and sound clips by name, from a per-run cache, then from a file in the package,
 * then by synthesis. The write functions run the same makers ahead of time and store their output
 * in two small binary formats, which the parse functions read back. A parse that fails gives
 * nullptr, and the lookup then synthesises the asset, so a bad file costs time rather than the
 * picture or sound. Writer and parser of a format must change together, and so must the folder
 * names, which the writers and the lookups each spell out.
 */
#include "support/Assets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/PackageFiles.h"
#include "synth/PictureSynth.h"
#include "synth/SoundSynth.h"
#include "synth/TextureSynth.h"

namespace {
// What the run has made or read so far, and the unknown names already reported (each is
// reported once, not on every frame that asks for it).
struct Cache {
    std::map<std::string, engine::TexturePtr> textures;
    std::map<std::string, engine::AudioClipPtr> clips;
    // Holds kind and name joined, so a missing texture and a missing clip of the same name are
    // reported separately.
    std::set<std::string> reported;
};
Cache& cache() {
    static Cache c;
    return c;
}

// insert() gives true in its second field only when the key is new, which makes the set both the
// memory and the test.
void ReportMissing(const char* kind, const std::string& name) {
    if (cache().reported.insert(std::string(kind) + name).second)
        engine::Log::ErrorParts("Assets: no ", kind, " named ", name);
}
// A clip file: this magic, the sample count (32-bit), then the 16-bit samples, all in the
// byte order of the machine that built the package.
constexpr char kClipMagic[8] = {'Z', 'S', 'N', 'D', 'P', 'C', 'M', '1'};
// Ten minutes at kRate samples a second. The count comes from the file, and without this limit a
// damaged one could ask for a buffer of over four billion samples.
constexpr uint32_t kMaxClipSamples = 10u * 60u * engine::AudioClip::kRate;

std::string ClipPath(const std::string& dir, const std::string& name) {
    return dir + "/" + name + ".pcm";
}

// A texture file: this magic, width, height and flags (32-bit each; bit 0 repeat, bit 1
// mipmaps), then the RGBA rows.
constexpr char kTextureMagic[8] = {'Z', 'T', 'E', 'X', 'R', 'G', 'B', 'A'};
// Bounds the pixel buffer a header can ask for: 4096 x 4096 x 4 is 67,108,864 bytes.
constexpr uint32_t kMaxTextureSide = 4096;

std::string TexturePath(const std::string& dir, const std::string& name) {
    return dir + "/" + name + ".tex";
}

// Writes `bytes` to `path` through a temporary file, so a reader never sees half a file.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string temp = path + ".part";
    {
        // The inner block closes the stream before the rename, since some systems refuse to rename
        // a file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open is caught here too: the stream stays in its failed state, write() does
        // nothing and flush() reports it.
        if (!out.flush()) {
            if (error) *error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    // Replaces a file already at `path`, so writing over an existing package works. The error_code
    // form reports failure without throwing.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        if (error) *error = "cannot rename " + temp + ": " + ec.message();
        return false;
    }
    return true;
}

bool Known(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Copies the value's memory as it lies, so the type of the argument sets the field's width.
// Callers cast to uint32_t because the parsers take four bytes; a bare size_t could write eight.
template <typename T>
void Append(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}
}  // namespace

namespace {
// Empty optional when the file cannot be opened. An empty file gives an empty string, which the
// parsers refuse for want of the magic.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reads fixed-size fields off the front of a byte string.
struct Cursor {
    // A reference, not a copy: the string must outlive the cursor.
    const std::string& bytes;
    size_t at = 0;
    bool Take(void* out, size_t n) {
        // `at` never passes the size, so the subtraction cannot wrap, whereas at + n could for a
        // huge n. A refused read leaves both `out` and the position as they were.
        if (bytes.size() - at < n) return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    }
    bool AtEnd() const { return at == bytes.size(); }
};
}  // namespace

// The length must match exactly: a clip of 3 samples is 8 + 4 + 6 = 18 bytes, and 17 or 19 give
// nullptr. The name is not in the file; the caller's is put on the clip.
engine::AudioClipPtr Assets::ParseClip(const std::string& bytes, const std::string& name) {
    Cursor in{bytes};
    char magic[sizeof kClipMagic];
    uint32_t count = 0;
    // The order matters: the count is read only after the magic matches, and checked before the
    // vector below is sized from it.
    if (!in.Take(magic, sizeof magic) || std::memcmp(magic, kClipMagic, sizeof magic) != 0 ||
        !in.Take(&count, sizeof count) || count > kMaxClipSamples)
        return nullptr;
    std::vector<short> samples(count);
    if (!in.Take(samples.data(), count * sizeof(short)) || !in.AtEnd()) return nullptr;
    return std::make_shared<engine::AudioClip>(name, std::move(samples));
}

engine::AudioClipPtr Assets::ReadClipFile(const std::string& path, const std::string& name) {
    const auto bytes = ReadWholeFile(path);
    return bytes ? ParseClip(*bytes, name) : nullptr;
}

bool Assets::WriteClipFiles(const std::string& dir, std::string* error) {
    std::error_code ec;
    // The result in `ec` is not looked at here; a folder that could not be made shows up as the
    // first file's write error.
    std::filesystem::create_directories(dir, ec);
    for (const std::string& name : ClipNames()) {
        const engine::AudioClipPtr clip = MakeClip(name);
        if (!clip) continue;
        const auto& samples = clip->samples();
        std::string bytes(kClipMagic, sizeof kClipMagic);
        Append(bytes, static_cast<uint32_t>(samples.size()));
        bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(short));
        if (!WriteWhole(ClipPath(dir, name), bytes, error)) return false;
    }
    return true;
}

// The header takes 20 bytes, so a 256 x 512 texture is a file of 20 + 524,288 = 524,308 bytes, and
// any other length is refused. A zero side is refused as well.
engine::TexturePtr Assets::ParseTexture(const std::string& bytes, const std::string& name) {
    Cursor in{bytes};
    char magic[sizeof kTextureMagic];
    uint32_t w = 0, h = 0, flags = 0;
    if (!in.Take(magic, sizeof magic) || std::memcmp(magic, kTextureMagic, sizeof magic) != 0 ||
        !in.Take(&w, sizeof w) || !in.Take(&h, sizeof h) || !in.Take(&flags, sizeof flags) ||
        w == 0 || h == 0 || w > kMaxTextureSide || h > kMaxTextureSide)
        return nullptr;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    if (!in.Take(rgba.data(), rgba.size()) || !in.AtEnd()) return nullptr;
    auto t = std::make_shared<engine::Texture>(static_cast<int>(w), static_cast<int>(h),
                                               std::move(rgba), name);
    // Flags of 3 set both; bits above these two are ignored.
    t->repeat = (flags & 1u) != 0;
    t->mipmaps = (flags & 2u) != 0;
    return t;
}

engine::TexturePtr Assets::ReadTextureFile(const std::string& path, const std::string& name) {
    const auto bytes = ReadWholeFile(path);
    return bytes ? ParseTexture(*bytes, name) : nullptr;
}

bool Assets::WriteTextureFiles(const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const std::string& name : TextureNames()) {
        const engine::TexturePtr t = MakeTexture(name);
        if (!t) continue;
        std::string bytes(kTextureMagic, sizeof kTextureMagic);
        Append(bytes, static_cast<uint32_t>(t->width()));
        Append(bytes, static_cast<uint32_t>(t->height()));
        // The same bits that ParseTexture tests: 1 for repeat, 2 for mipmaps.
        Append(bytes, static_cast<uint32_t>((t->repeat ? 1u : 0u) | (t->mipmaps ? 2u : 0u)));
        bytes.append(reinterpret_cast<const char*>(t->pixels().data()), t->pixels().size());
        if (!WriteWhole(TexturePath(dir, name), bytes, error)) return false;
    }
    return true;
}

bool Assets::WriteAssetFiles(const std::string& packageDir, std::string* error) {
    // Stops at the first failure: when a clip cannot be written, no textures are attempted and
    // *error keeps the clip's message.
    return WriteClipFiles(packageDir + "/sounds", error) &&
           WriteTextureFiles(packageDir + "/textures", error);
}

engine::TexturePtr Assets::MakeTexture(const std::string& name) {
    // A name that both makers know comes from TextureSynth.
    if (auto t = TextureSynth::Make(name)) return t;
    return PictureSynth::Make(name);
}

engine::AudioClipPtr Assets::MakeClip(const std::string& name) {
    return SoundSynth::Make(name);
}

void Assets::Reset() {
    // Textures and clips handed out earlier live on with their holders; the next request for the
    // same name loads a new object.
    cache() = Cache{};
}

engine::TexturePtr Assets::Texture(const std::string& name) {
    auto& textures = cache().textures;
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    // Only names the makers know are looked for in the package: an unknown one costs no file
    // access and can never name a path outside the package folder.
    engine::TexturePtr t;
    if (Known(TextureNames(), name))
        if (const auto bytes = engine::PackageFiles::Read(TexturePath("textures", name)))
            t = ParseTexture(*bytes, name);
    // Reached with a null pointer for an unknown name, a file not in the package and one that
    // failed to parse alike.
    if (!t) t = MakeTexture(name);
    if (!t) {
        ReportMissing("texture", name);
        return name == "white" ? nullptr : Texture("white");
    }
    textures.emplace(name, t);
    return t;
}

engine::AudioClipPtr Assets::Clip(const std::string& name) {
    auto& clips = cache().clips;
    auto it = clips.find(name);
    if (it != clips.end()) return it->second;
    // Made at build time when the package has it; the music alone takes a tenth of a second
    // to synthesise, which a start should not wait for.
    engine::AudioClipPtr c;
    if (Known(ClipNames(), name))
        if (const auto bytes = engine::PackageFiles::Read(ClipPath("sounds", name)))
            c = ParseClip(*bytes, name);
    if (!c) c = MakeClip(name);
    if (!c) {
        ReportMissing("clip", name);
        return nullptr;
    }
    clips.emplace(name, c);
    return c;
}

// Numbering must run from 0 without a gap: with x_0, x_1 and x_3 known, "x" gives two clips. Names
// are checked before Clip is called, so the end of a set is not logged as missing, and an unknown
// prefix gives an empty vector.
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
