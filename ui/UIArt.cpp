/*
 * Assembles the interface's common widgets out of engine components and returns the component that
 * callers go on to adjust. Title builds on Label, and both button builders build on ButtonBase,
 * then add an icon or caption as child objects. CaptionOf and IconOf later find those children by
 * the names given here, "Caption" and "Icon", so renaming one means changing its finder too.
 */
#include "ui/UIArt.h"

#include <algorithm>

#include "data/LocalizationManager.h"
#include "engine/core/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "support/WidgetKit.h"
#include "ui/IconArt.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace UIArt {

// The key doubles as the fallback text, so a missing translation shows the key.
std::string L(const std::string& key) {
    return LocalizationManager::GetLocalizedValue(key, key);
}

engine::Text* Label(engine::Scene& s, GameObject* parent, const std::string& text, float size,
                    Color color, Vec2 anchor, Vec2 pos, Vec2 box) {
    engine::Text* t = WidgetKit::Label(s, parent, text, size, color, anchor, pos, box);
    t->shadow = true;
    return t;
}

engine::Text* Title(engine::Scene& s, GameObject* parent, const std::string& text, float size,
                    Color color, Vec2 anchor, Vec2 pos, Vec2 box) {
    engine::Text* t = Label(s, parent, text, size, color, anchor, pos, box);
    // The rim grows with the letters but keeps a floor of 4: size 50 would give 3 and gets 4, size
    // 100 gets 6.
    t->outlineWidth = std::max(4.0f, size * 0.06f);
    t->outlineColor = kInk;
    return t;
}

engine::Image* Icon(engine::Scene& s, GameObject* parent, const std::string& icon, Vec2 anchor,
                    Vec2 pos, float size, Color color) {
    GameObject* o = Node(s, "Icon", parent, anchor, pos, Vec2{size, size});
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = IconArt::Get(icon);
    img->color = color;
    // The icon takes no pointer hits, so it does not come between a tap and the button under it.
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
}

namespace {
engine::Button* ButtonBase(engine::Scene& s, GameObject* parent, const std::string& name,
                           Vec2 anchor, Vec2 pos, Vec2 size, Color color) {
    // Raised before the corner radius is worked out, so that the rounding fits the final size.
    // Half the shorter side makes a square button a circle and a wide one a pill.
    size.x = std::max(size.x, kMinTarget);
    size.y = std::max(size.y, kMinTarget);
    GameObject* o = Node(s, name, parent, anchor, pos, size);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = std::min(size.x, size.y) * 0.5f;
    img->shading = 0.12f;
    img->shadow = true;
    return o->AddComponent<engine::Button>();
}
}  // namespace

engine::Button* RoundButton(engine::Scene& s, GameObject* parent, const std::string& name,
                            Vec2 anchor, Vec2 pos, float diameter, Color color,
                            const std::string& icon) {
    engine::Button* b = ButtonBase(s, parent, name, anchor, pos, Vec2{diameter, diameter}, color);
    // ButtonBase enlarges its own copy of the size, so the floor is applied again here; a diameter
    // of 100 gives a 132 button and an icon of 79.2.
    const float d = std::max(diameter, kMinTarget);
    Icon(s, b->gameObject(), icon, Vec2{0.5f, 0.5f}, Vec2{0, 2}, d * 0.6f, kCream);
    return b;
}

engine::Button* PillButton(engine::Scene& s, GameObject* parent, const std::string& name,
                           Vec2 anchor, Vec2 pos, Vec2 size, Color color, const std::string& icon,
                           const std::string& caption, float captionSize) {
    engine::Button* b = ButtonBase(s, parent, name, anchor, pos, size, color);
    GameObject* o = b->gameObject();
    // Read back from the object, since ButtonBase may have enlarged the size asked for.
    const Vec2 box = o->GetComponent<engine::RectTransform>()->sizeDelta;
    // Icon and caption are placed about the centre, so that they stay together when the
    // button is sized anew (the title's buttons take the size of their bars).
    const float margin = box.y * 0.35f;
    float textLeft = -box.x / 2 + margin;
    if (!icon.empty()) {
        const float iconSize = box.y * 0.58f;
        Icon(s, o, icon, Vec2{0.5f, 0.5f}, Vec2{-box.x / 2 + box.y * 0.55f, 2}, iconSize, kCream);
        textLeft = -box.x / 2 + box.y * 0.55f + iconSize * 0.6f;
    }
    // The caption fills what the icon leaves. In a 600 by 200 box the margin is 70 and the text
    // runs from -120.4 to 230, so it is 350.4 wide; without an icon it runs from -230 to 230,
    // centred.
    const float textWidth = box.x / 2 - margin - textLeft;
    engine::Text* t = Label(s, o, caption, captionSize, kCream, Vec2{0.5f, 0.5f},
                            Vec2{textLeft + textWidth / 2, 4}, Vec2{textWidth, box.y * 0.8f});
    t->gameObject()->SetName("Caption");
    return b;
}

// Adds the card's look to an object the caller has already made; it creates no object of its own.
engine::Image* Panel(engine::Scene& s, GameObject* panel, float radius) {
    (void)s;
    auto* img = panel->AddComponent<engine::Image>();
    img->color = kPanel;
    img->cornerRadius = radius;
    img->shadow = true;
    img->shadowOffset = Vec2{0, -16};
    img->shadowSoftness = 30;
    img->shading = 0.05f;
    return img;
}

// Searches direct children only, and gives null if the named child has no Text.
engine::Text* CaptionOf(engine::Button* b) {
    for (engine::Transform* c : b->transform()->children())
        if (c->gameObject()->name() == "Caption")
            return c->gameObject()->GetComponent<engine::Text>();
    return nullptr;
}

engine::Image* IconOf(engine::Button* b) {
    for (engine::Transform* c : b->transform()->children())
        if (c->gameObject()->name() == "Icon")
            return c->gameObject()->GetComponent<engine::Image>();
    return nullptr;
}

}  // namespace UIArt
