/*
 * Turns an Image into triangles in the draw list. Populate works out the tinted colour and its
 * shading, adds the shadow first when there is one, then one fill: the sprite, a rounded shape or
 * a plain rectangle. They all end in WidgetArt::AddSliced; the fills without a sprite and the
 * shadow use the WidgetArt atlas. With a sprite, cornerRadius affects only the shadow.
 */
#include "engine/widgets/Image.h"

#include <algorithm>

#include "engine/render/UIDrawList.h"
#include "engine/widgets/WidgetArt.h"

namespace engine {
namespace {

// Alpha is left alone. With shading 0.1 a channel of 0.5 runs from 0.45 to 0.55, while 1.0 stays
// clamped at the top.
Color Shade(Color c, float k) {
    return Color{std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
                 std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

// The largest rectangle of the sprite's aspect inside r, centred.
Rect FitAspect(const Rect& r, float aspect) {
    if (aspect <= 0 || r.height <= 0) return r;
    // A 200 by 100 rectangle with aspect 1 is too wide: the result is 100 wide, moved in by 50.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return Rect{r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return Rect{r.x, r.y + (r.height - h) / 2, r.width, h};
}

}  // namespace

void Image::Populate(UIDrawList& list, const Affine2& toScreen, const Rect& rect, float alpha,
                     float) {
    const Color c = DrawColor(alpha);
    if (c.a <= 0.0f || rect.width <= 0 || rect.height <= 0) return;
    // Half the short side is the limit, so corners cannot overlap: radius 50 on 200 by 60 becomes
    // 30. A negative radius ends in the plain branch.
    const float radius = std::min({cornerRadius, rect.width / 2, rect.height / 2});
    if (shadow) AddShadow(list, toScreen, rect, std::max(radius, 0.0f), c.a);
    const Color bottom = Shade(c, 1.0f - shading), top = Shade(c, 1.0f + shading);
    const UIBlend blend = additive ? UIBlend::Additive : UIBlend::Alpha;
    if (sprite) {
        AddSprite(list, toScreen, rect, bottom, top);
    } else if (radius > 0) {
        WidgetArt::AddSliced(list, WidgetArt::Atlas(), toScreen, rect,
                             Vec4{radius, radius, radius, radius}, WidgetArt::HardDisc(), bottom,
                             top, blend);
    } else {
        // Both corners of the slice are the same point, so the whole rectangle samples one spot of
        // the atlas.
        const Vec2 uv = WidgetArt::SolidUV();
        WidgetArt::AddSliced(list, WidgetArt::Atlas(), toScreen, rect, Vec4{},
                             WidgetArt::Slice{Vec4{uv.x, uv.y, uv.x, uv.y}, Vec4{}}, bottom, top,
                             blend);
    }
}

void Image::AddShadow(UIDrawList& list, const Affine2& toScreen, const Rect& r, float radius,
                      float alpha) const {
    const float s = std::max(shadowSoftness, 0.0f);
    // Grows by the softness on each side, then shifts: 100 by 40 with softness 18 becomes 136 by
    // 76. The border grows by the same amount, so it still fits.
    const Rect sr{r.x - s + shadowOffset.x, r.y - s + shadowOffset.y, r.width + 2 * s,
                  r.height + 2 * s};
    Color sc = shadowColor;
    sc.a *= alpha;
    const float b = radius + s;
    WidgetArt::AddSliced(list, WidgetArt::Atlas(), toScreen, sr, Vec4{b, b, b, b},
                         WidgetArt::SoftDisc(), sc, sc);
}

void Image::AddSprite(UIDrawList& list, const Affine2& toScreen, const Rect& r, Color bottom,
                      Color top) const {
    const float tw = static_cast<float>(std::max(sprite->width(), 1));
    const float th = static_cast<float>(std::max(sprite->height(), 1));
    const Vec4 uv = uvRect;
    // The aspect is that of the part shown, in texels: the left half of a 200 by 100 sprite counts
    // as 1.
    const Rect shown = preserveAspect ? FitAspect(r, (uv.z - uv.x) * tw / ((uv.w - uv.y) * th)) : r;
    // The border is divided by the texture size here but passed on unchanged as the drawn border,
    // so one border texel covers one canvas unit.
    const WidgetArt::Slice slice{uv,
                                 Vec4{border.x / tw, border.y / th, border.z / tw, border.w / th}};
    WidgetArt::AddSliced(list, sprite, toScreen, shown, border, slice, bottom, top,
                         additive ? UIBlend::Additive : UIBlend::Alpha);
}

}  // namespace engine
