#pragma once
// Generated art for the widgets: one atlas with a crisp disc (rounded corners) and a soft disc
// (shadows), and nine-slice geometry that stretches a picture without stretching its corners.
#include "engine/core/Math.h"
#include "engine/render/Render.h"
#include "engine/render/UIDrawList.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

class WidgetArt {
  public:
    // Texture coordinates of a picture and of its border (the part not stretched).
    struct Slice {
        Vec4 uv;      // u0, v0, u1, v1
        Vec4 border;  // left, bottom, right, top, in texture coordinates
    };

    static TexturePtr Atlas();
    static Slice HardDisc();
    static Slice SoftDisc();
    // A texture coordinate inside the hard disc: opaque white, for plain quads that batch
    // with the rounded ones.
    static Vec2 SolidUV();

    // Nine-slice quad: `r` in local units, `border` (left, bottom, right, top) in local
    // units (shrunk to fit), vertex colours from `bottom` to `top`.
    static void AddSliced(UIDrawList& list, const TexturePtr& texture, const Affine2& toScreen,
                          const Rect& r, Vec4 border, const Slice& slice, Color bottom, Color top,
                          UIBlend blend = UIBlend::Alpha);
};

}  // namespace engine
