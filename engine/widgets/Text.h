#pragma once
// A label drawn with SDL2_ttf. The string is rendered once per change (text, size, font, wrap
// width, outline) at the screen's pixel size into a texture of its own, then tinted by color.
#include <string>

#include "engine/render/Render.h"
#include "engine/widgets/FontLibrary.h"
#include "engine/widgets/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
  public:
    std::string text;     // UTF-8
    float fontSize = 48;  // canvas units (pixels at the reference resolution)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;  // break lines at the rectangle's width
    // Shrink (down to minSize) until the text fits the width, or with wrap until its lines
    // fit the rectangle's height.
    bool bestFit = false;
    float minSize = 12;
    std::string font;        // a font file; empty picks the default or the CJK font by the text
    float outlineWidth = 0;  // canvas units
    Color outlineColor{0.1f, 0.1f, 0.15f, 0.85f};
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.35f};
    Vec2 shadowOffset{0, -4};  // canvas units

    // Size of the text on one line at the current canvas scale, canvas units.
    Vec2 preferredSize() const;
    // Size of the text as last drawn (wrapped, fitted, outlined), canvas units; zero before.
    Vec2 drawnSize() const { return drawn_; }

    void Populate(UIDrawList& list, const Affine2& toScreen, const Rect& rect, float alpha,
                  float canvasScale) override;

  private:
    struct Key {
        std::string text, font;
        int face = 0, pixelSize = 0, wrapPx = 0, outlinePx = 0;
        int align = 0;
        Color outline;
        bool operator==(const Key&) const = default;
    };
    int PixelSize(const Rect& rect, float canvasScale);
    const FontChoice& Font();
    void Refresh(const Key& key);

    Key key_;
    TexturePtr texture_;
    // The font picked for `text` and `font` as they were when it was picked.
    std::string chosenFor_, chosenFont_;
    FontChoice chosen_;
    bool hasChoice_ = false;
    // The one-line width of fitText_ in fitFont_ at fitPx_ (bestFit); negative: not measured.
    std::string fitText_, fitFont_;
    int fitFace_ = 0, fitPx_ = 0, fitWidth_ = -1;
    // The size a wrapped bestFit label settled on, for the key it was found for.
    Key wrapFitKey_;
    int wrapFitRoom_ = -1, wrapFitLeast_ = 0, wrapFitPx_ = 0;
    Vec2 drawn_;
    int WrappedFit(const FontChoice& fc, int px, int wrapPx, int roomPx, int least);
};

}  // namespace engine
