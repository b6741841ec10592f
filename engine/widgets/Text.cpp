/*
 * Draws a string as one tinted textured quad and keeps the rendered texture until something baked
 * into it changes. Populate picks a font through Font and a pixel size through PixelSize, packs
 * them with the wrap width and outline into a Key, and calls Refresh when that key differs from
 * the stored one. Refresh renders the glyphs in white through SDL_ttf, so the quad's colour can
 * tint them. The font choice, the one-line width and the wrapped size have caches of their own,
 * because finding them again means measuring the string. Pixel sizes are canvas units times the
 * canvas scale and are divided by it again for layout.
 */
#include "engine/widgets/Text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/UIDrawList.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FontLibrary.h"
#include "engine/widgets/LineBreak.h"

namespace engine {
namespace {

// Relies on TextAnchor listing its values row by row: MiddleRight is 5, so 5 % 3 gives column 2
// and 5 / 3 gives row 1.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

// The surface as straight RGBA rows, top first.
std::vector<unsigned char> ToRGBA(SDL_Surface* surface) {
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, so byte 3 of a pixel is
    // the alpha that Composite reads. The converted surface is freed below; the one passed in
    // stays the caller's.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<unsigned char> px;
    if (!s) return px;
    px.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Row by row, because a surface's pitch may be larger than its width times four, while the
    // result has no padding.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(
            static_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
            static_cast<size_t>(s->w) * 4, px.begin() + static_cast<long>(y) * s->w * 4);
    SDL_FreeSurface(s);
    return px;
}

// `lines`: the text is broken into lines already; SDL_ttf only follows its newlines.
SDL_Surface* RenderLine(TTF_Font* f, const std::string& text, bool lines) {
    const SDL_Color white{255, 255, 255, 255};
    // A wrap length of 0 makes SDL_ttf break at newlines only. The caller frees the surface, which
    // is null on failure.
    return lines ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0)
                 : TTF_RenderUTF8_Blended(f, text.c_str(), white);
}

// The text with a newline wherever it breaks at `wrapPx`. SDL_ttf would break only at
// spaces, and Chinese and Japanese anywhere, even before a comma.
std::string BrokenText(TTF_Font* f, const std::string& text, int wrapPx) {
    const std::vector<std::string> lines = BreakLines(text, wrapPx, [f](const std::string& s) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : 0;
    });
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

// Fill (white, to be tinted) over an outline of the given colour, offset by the outline width.
std::vector<unsigned char> Composite(const std::vector<unsigned char>& fill, int fw, int fh,
                                     const std::vector<unsigned char>& outline, int ow, int oh,
                                     int off, Color oc) {
    std::vector<unsigned char> out(static_cast<size_t>(ow) * oh * 4);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            const size_t o = (static_cast<size_t>(y) * ow + x) * 4;
            const float ao = outline[o + 3] / 255.0f * oc.a;
            // Moves the outline pixel into the fill's coordinates: with off 2, outline pixel (2,
            // 2) lies over fill pixel (0, 0). Beyond the fill's edges its alpha counts as 0.
            const int fx = x - off, fy = y - off;
            const float af = fx >= 0 && fy >= 0 && fx < fw && fy < fh
                                 ? fill[(static_cast<size_t>(fy) * fw + fx) * 4 + 3] / 255.0f
                                 : 0.0f;
            // Fill over outline with straight alpha: a fill alpha of 0.5 over an opaque black
            // outline gives a = 1 and v = 0.5.
            const float a = af + ao * (1 - af);
            const float rgb[3] = {oc.r, oc.g, oc.b};
            for (int k = 0; k < 3; ++k) {
                // Dividing by a undoes the weighting by alpha; a fully transparent pixel becomes
                // white instead of dividing by zero.
                const float v = a > 0 ? (af + rgb[k] * ao * (1 - af)) / a : 1.0f;
                out[o + k] = static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
            }
            out[o + 3] = static_cast<unsigned char>(a * 255 + 0.5f);
        }
    return out;
}

}  // namespace

// Measures afresh on each call, at fontSize and on one line, so wrap, bestFit and the outline have
// no effect. Empty text, a missing font or a failed measurement gives zero.
Vec2 Text::preferredSize() const {
    const Canvas* c = rectTransform() ? rectTransform()->canvas() : nullptr;
    const float scale = c ? c->scaleFactor() : 1.0f;
    const FontChoice fc = FontLibrary::FontFor(text, font);
    TTF_Font* f = FontLibrary::Get(fc, static_cast<int>(std::lround(fontSize * scale)));
    int w = 0, h = 0;
    if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return Vec2{};
    return Vec2{static_cast<float>(w) / scale, static_cast<float>(h) / scale};
}

const FontChoice& Text::Font() {
    // hasChoice_ is needed because an empty text with an empty font would otherwise match the
    // initial stored strings before a font was ever picked.
    if (!hasChoice_ || chosenFor_ != text || chosenFont_ != font) {
        chosen_ = FontLibrary::FontFor(text, font);
        chosenFor_ = text;
        chosenFont_ = font;
        hasChoice_ = true;
    }
    return chosen_;
}

int Text::PixelSize(const Rect& rect, float canvasScale) {
    int px = std::max(1, static_cast<int>(std::lround(fontSize * canvasScale)));
    if (!bestFit) return px;
    const FontChoice& fc = Font();
    if (wrap) {
        const int least = std::max(1, static_cast<int>(std::lround(minSize * canvasScale)));
        return WrappedFit(fc, px, std::max(1, static_cast<int>(rect.width * canvasScale)),
                          static_cast<int>(rect.height * canvasScale), least);
    }
    // Measured once per string, font and size: shaping the string again every frame costs
    // more than drawing it.
    if (fitWidth_ < 0 || fitPx_ != px || fitText_ != text || fitFont_ != fc.path ||
        fitFace_ != fc.face) {
        TTF_Font* f = FontLibrary::Get(fc, px);
        int w = 0, h = 0;
        // A failed measurement is stored as 0, which counts as measured, so it is not repeated
        // each frame; the w > 0 test below then leaves the size alone.
        fitWidth_ = f && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 ? w : 0;
        fitText_ = text;
        fitFont_ = fc.path;
        fitFace_ = fc.face;
        fitPx_ = px;
    }
    const int w = fitWidth_;
    const float room = rect.width * canvasScale;
    if (w > room && w > 0) {
        const int least = std::max(1, static_cast<int>(std::lround(minSize * canvasScale)));
        // Takes the width to grow in proportion to the size: 40 px measuring 200 in a room of 150
        // becomes 30 px. The minimum wins over the room, so a very long string can still overflow.
        px = std::max(least, static_cast<int>(std::floor(px * room / w)));
    }
    return px;
}

// The largest size from px down to `least` whose lines, broken at wrapPx, stand no taller
// than roomPx. Found once per string, font and room: each try shapes the whole string.
int Text::WrappedFit(const FontChoice& fc, int px, int wrapPx, int roomPx, int least) {
    // Key is borrowed for its comparison; outline and alignment stay at zero because they play no
    // part in the fit.
    Key key{text, fc.path, fc.face, px, wrapPx, 0, 0, Color{}};
    if (key == wrapFitKey_ && roomPx == wrapFitRoom_ && least == wrapFitLeast_) return wrapFitPx_;
    wrapFitKey_ = key;
    wrapFitRoom_ = roomPx;
    wrapFitLeast_ = least;
    int size = px;
    // Steps down a pixel at a time, because the line breaks move with the size and the height
    // cannot be scaled as a one-line width can. The smallest size is accepted untested, so the
    // lines may still be too tall there.
    for (; size > least; --size) {
        TTF_Font* f = FontLibrary::Get(fc, size);
        if (!f) break;
        const size_t lines = BreakLines(text, wrapPx, [f](const std::string& line) {
                                 int w = 0, h = 0;
                                 return TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0 ? w : 0;
                             }).size();
        // With a line skip of 30 and a room of 100, three lines (90) fit and four (120) do not.
        if (static_cast<int>(lines) * TTF_FontLineSkip(f) <= roomPx) break;
    }
    wrapFitPx_ = size;
    return size;
}

void Text::Refresh(const Key& key) {
    // The key is stored before the early returns below. They leave texture_ empty, which makes
    // Populate call here again on its next run.
    key_ = key;
    texture_.reset();
    drawn_ = Vec2{};
    if (key.text.empty()) return;
    TTF_Font* f = FontLibrary::Get(FontChoice{key.font, key.face}, key.pixelSize);
    if (!f) return;
    const int align = key.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                      : key.align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                       : TTF_WRAPPED_ALIGN_RIGHT;
    TTF_SetFontWrappedAlign(f, align);
    const bool wrapped = key.wrapPx > 0;
    const std::string shown = wrapped ? BrokenText(f, key.text, key.wrapPx) : key.text;
    if (shown.empty()) return;
    SDL_Surface* fill = RenderLine(f, shown, wrapped);
    if (!fill) return;
    int w = fill->w, h = fill->h;
    std::vector<unsigned char> px = ToRGBA(fill);
    SDL_FreeSurface(fill);
    if (key.outlinePx > 0) {
        // The outline is state of the font object, not of one render, so it goes back to 0 right
        // after the ring is drawn, even if that failed. Left on, it would alter later renders with
        // this font.
        TTF_SetFontOutline(f, key.outlinePx);
        SDL_Surface* ring = RenderLine(f, shown, wrapped);
        TTF_SetFontOutline(f, 0);
        if (ring) {
            const int ow = ring->w, oh = ring->h;
            // w and h must still be the fill's size here; they take the ring's size only
            // afterwards.
            px = Composite(px, w, h, ToRGBA(ring), ow, oh, key.outlinePx, key.outline);
            w = ow, h = oh;
            SDL_FreeSurface(ring);
        }
    }
    if (px.empty()) return;
    texture_ = std::make_shared<Texture>(w, h, std::move(px), "text");
    texture_->repeat = false;
    texture_->mipmaps = false;
}

void Text::Populate(UIDrawList& list, const Affine2& toScreen, const Rect& rect, float alpha,
                    float canvasScale) {
    const Color c = DrawColor(alpha);
    if (c.a <= 0.0f || text.empty() || canvasScale <= 0) return;
    const FontChoice fc = Font();
    // The wrap width is at least 1 when wrapping, so that 0 can mean no wrapping. The outline
    // colour belongs to the key because it is baked into the pixels; the text colour and alpha are
    // left out, so fading a label renders nothing anew.
    Key key{text,
            fc.path,
            fc.face,
            PixelSize(rect, canvasScale),
            wrap ? std::max(1, static_cast<int>(rect.width * canvasScale)) : 0,
            static_cast<int>(std::lround(outlineWidth * canvasScale)),
            Column(alignment),
            outlineColor};
    if (!(key == key_) || !texture_) Refresh(key);
    if (!texture_) return;
    const float w = static_cast<float>(texture_->width()) / canvasScale;
    const float h = static_cast<float>(texture_->height()) / canvasScale;
    drawn_ = Vec2{w, h};
    const int col = Column(alignment), row = Row(alignment);
    float x = col == 0   ? rect.x
              : col == 1 ? rect.x + (rect.width - w) / 2
                         : rect.x + rect.width - w;
    // y grows upwards, so the upper row sits at the rectangle's high end. Centred text that is too
    // big overhangs both sides alike: a height of 120 in 100 starts 10 below the rectangle.
    float y = row == 0   ? rect.y + rect.height - h
              : row == 1 ? rect.y + (rect.height - h) / 2
                         : rect.y;
    // Whole screen pixels keep the glyphs crisp when nothing rotates the label.
    if (toScreen.b == 0 && toScreen.c == 0 && toScreen.a > 0 && toScreen.d > 0) {
        // The shift is found in screen pixels and divided by the scale to return to local units:
        // s.x = 10.3 at scale 2 moves x by -0.15.
        const Vec2 s = toScreen.Apply(Vec2{x, y});
        x += (std::round(s.x) - s.x) / toScreen.a;
        y += (std::round(s.y) - s.y) / toScreen.d;
    }
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto quad = [&](Vec2 off, Color col4) {
        const Vec2 corners[4] = {toScreen.Apply(Vec2{x + off.x, y + off.y}),
                                 toScreen.Apply(Vec2{x + w + off.x, y + off.y}),
                                 toScreen.Apply(Vec2{x + w + off.x, y + h + off.y}),
                                 toScreen.Apply(Vec2{x + off.x, y + h + off.y})};
        list.AddQuad(texture_, corners, uvs, col4);
    };
    // Drawn before the label so that it lies beneath. Its alpha is multiplied by the label's, so
    // both fade together: 0.35 under a half-faded label becomes 0.175.
    if (shadow) {
        Color sc = shadowColor;
        sc.a *= c.a;
        quad(shadowOffset, Color{sc.r, sc.g, sc.b, sc.a});
    }
    quad(Vec2{}, c);
}

}  // namespace engine
