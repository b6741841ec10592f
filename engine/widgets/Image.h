#pragma once
// A picture or a solid colour in its rectangle, optionally with rounded corners, a soft drop
// shadow and a top-to-bottom shading: the look of a game's buttons and panels, made by code.
#include "engine/render/Render.h"
#include "engine/widgets/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    TexturePtr sprite;            // null: a solid colour
    Vec4 uvRect{0, 0, 1, 1};      // part of the sprite shown: u0, v0, u1, v1 (v0 at the bottom)
    bool preserveAspect = false;  // fit the sprite inside the rectangle instead of stretching
    // Nine-slice borders of the sprite in texels (left, bottom, right, top); zero stretches.
    Vec4 border;
    float cornerRadius = 0;  // canvas units; half the short side or more gives a pill
    float shading = 0;       // 0.1: top 10 % lighter, bottom 10 % darker
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.35f};
    Vec2 shadowOffset{0, -10};  // canvas units
    float shadowSoftness = 18;  // canvas units of blur around the shape
    bool additive = false;      // glows and flashes add light

    void Populate(UIDrawList& list, const Affine2& toScreen, const Rect& rect, float alpha,
                  float canvasScale) override;

  private:
    void AddShadow(UIDrawList& list, const Affine2& toScreen, const Rect& r, float radius,
                   float alpha) const;
    void AddSprite(UIDrawList& list, const Affine2& toScreen, const Rect& r, Color bottom,
                   Color top) const;
};

}  // namespace engine
