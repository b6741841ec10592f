/*
 * Chooses a font for a string, opens it through SDL_ttf and keeps it open for reuse. Callers
 * usually take a choice from FontFor and pass it to Get, which owns the handles it returns. All
 * calls share one function-local state: font paths, CJK face, open handles and the paths that
 * failed. The setters change later choices only, so fonts already open stay in the cache until
 * CloseAll.
 */
#include "engine/widgets/FontLibrary.h"

#include <SDL2/SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
    std::string defaultFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    std::string fallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::vector<std::string> cjkFonts = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                         "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
    int cjkFace = 2;                     // Simplified Chinese; see SetLanguage
    std::vector<std::string> cjkByFace;  // one file per face, when set
    // Keyed by path, face and pixel size, since a TTF_Font is opened at one size.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> open;
    std::set<std::string> failed;
    bool ttfReady = false;
};

State& S() {
    static State s;
    return s;
}

// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length; 0 marks a stray continuation byte or an invalid lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string gives one U+FFFD for each byte left.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. E4 B8 AD has length 3: E4 & 0F is 4,
        // and two shifts by 6 give U+4E2D.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool IsCJK(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Lets FontFor skip an absent candidate without the error line Get would log. The answer, yes or
// no, is kept for the run, so a file that appears later is not noticed.
bool Readable(const std::string& path) {
    static std::map<std::string, bool> known;
    if (auto it = known.find(path); it != known.end()) return it->second;
    SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
    if (f) SDL_RWclose(f);
    return known[path] = f != nullptr;
}

}  // namespace

TTF_Font* FontLibrary::Get(const FontChoice& font, int pixelSize) {
    State& s = S();
    if (!s.ttfReady) {
        if (TTF_Init() != 0) {
            Log::ErrorParts("fonts: SDL_ttf does not start: ", TTF_GetError());
            return nullptr;
        }
        s.ttfReady = true;
    }
    // Done before the key is built, so zero and negative sizes share the entry of size 1.
    pixelSize = std::max(pixelSize, 1);
    const auto key = std::make_tuple(font.path, font.face, pixelSize);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    // Looked up after the open fonts: a path that failed once is not tried again at any size, but
    // handles already open for it are still returned.
    if (s.failed.count(font.path)) return nullptr;
    TTF_Font* f = TTF_OpenFontIndex(font.path.c_str(), pixelSize, font.face);
    if (!f) {
        Log::ErrorParts("fonts: cannot open ", font.path, ": ", TTF_GetError());
        s.failed.insert(font.path);
        return nullptr;
    }
    s.open[key] = f;
    return f;
}

bool FontLibrary::HasCJK(const std::string& utf8) {
    for (char32_t c : CodePoints(utf8))
        if (IsCJK(c)) return true;
    return false;
}

FontChoice FontLibrary::FontFor(const std::string& utf8, const std::string& requested) {
    State& s = S();
    if (!requested.empty()) return FontChoice{requested, 0};
    // With single-file faces the language picks the file and the index inside it is 0; with
    // collections it picks the index. If no candidate is usable, the default font is tried below.
    if (HasCJK(utf8) && s.cjkFace < static_cast<int>(s.cjkByFace.size())) {
        const std::string& p = s.cjkByFace[static_cast<size_t>(s.cjkFace)];
        if (!s.failed.count(p) && Readable(p)) return FontChoice{p, 0};
    } else if (HasCJK(utf8)) {
        for (const std::string& p : s.cjkFonts)
            if (!s.failed.count(p) && Readable(p)) return FontChoice{p, s.cjkFace};
    }
    const FontChoice primary{s.defaultFont, 0};
    // Opened only to ask which glyphs it has, so the size matters little.
    TTF_Font* f = Get(primary, 32);
    if (!f) return FontChoice{s.fallbackFont, 0};
    // One choice covers the whole string, so a single missing glyph moves all of it to the
    // fallback. ASCII is not checked.
    for (char32_t c : CodePoints(utf8))
        if (c > 0x7F && !TTF_GlyphIsProvided32(f, c)) return FontChoice{s.fallbackFont, 0};
    return primary;
}

// "zh-TW" and "zh-HK" give face 3, "ja" 0, "ko" 1; "zh" and any other code give 2.
void FontLibrary::SetLanguage(const std::string& code) {
    const std::string lang = code.substr(0, 2);
    const bool traditional = code.find("TW") != std::string::npos ||
                             code.find("HK") != std::string::npos ||
                             code.find("Hant") != std::string::npos;
    // Face order inside Noto Sans CJK collections: JP, KR, SC, TC, HK.
    S().cjkFace = lang == "ja" ? 0 : lang == "ko" ? 1 : traditional ? 3 : 2;
}

void FontLibrary::SetDefaultFont(const std::string& path) {
    S().defaultFont = path;
}

void FontLibrary::SetFontFiles(const std::string& defaultFont, const std::string& fallbackFont,
                               const std::vector<std::string>& cjkByFace) {
    S().defaultFont = defaultFont;
    S().fallbackFont = fallbackFont;
    S().cjkByFace = cjkByFace;
}

void FontLibrary::CloseAll() {
    State& s = S();
    // Pointers handed out by Get are dead after this. SDL_ttf stays initialised and failed paths
    // stay remembered.
    for (auto& [key, f] : s.open) TTF_CloseFont(f);
    s.open.clear();
}

}  // namespace engine
