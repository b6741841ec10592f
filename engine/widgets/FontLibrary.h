#pragma once
// Fonts for Text through SDL2_ttf, opened once per file, face and pixel size and kept for the
// run. The default is a rounded font (Comfortaa Bold); strings with Chinese, Japanese or Korean
// characters use Noto Sans CJK in the face of the current language; characters the default
// lacks fall back to DejaVu Sans Bold.
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontChoice {
    std::string path;
    int face = 0;  // face index inside a collection (.ttc)
    bool operator==(const FontChoice&) const = default;
};

class FontLibrary {
  public:
    // Null (and one log line per file) when the font cannot be opened.
    static TTF_Font* Get(const FontChoice& font, int pixelSize);
    // The font that can draw every character of `utf8`; `requested` (a file) when given.
    static FontChoice FontFor(const std::string& utf8, const std::string& requested = {});
    // Language code ("zh", "zh-TW", "ja", "ko", ...): picks the CJK face.
    static void SetLanguage(const std::string& code);
    // Replaces the default font file (a font shipped in the package folder).
    static void SetDefaultFont(const std::string& path);
    // Replaces every font file: where the system's fonts are not there (the browser), the
    // game ships its own. `cjkByFace` holds one single-face file per CJK face index.
    static void SetFontFiles(const std::string& defaultFont, const std::string& fallbackFont,
                             const std::vector<std::string>& cjkByFace);
    static bool HasCJK(const std::string& utf8);
    // Closes every font (at shutdown; later calls reopen them).
    static void CloseAll();
};

}  // namespace engine
