/*
 * Builds the shared pieces of the shell's panels: translated and formatted text, cards, pills,
 * outlined titles, icon buttons and a drawn star. The larger pieces rest on the smaller ones:
 * CloseButton starts from a Pill, and HintMark falls back to a Title. Icons come through one
 * replaceable source; when it is unset or yields nothing, the pieces show a text glyph. The source
 * is asked while a piece is being built, so it has to be set before the panels are.
 */
#include "ads/ShellArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/LocalizationManager.h"
#include "engine/core/Scene.h"
#include "engine/render/UIDrawList.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/WidgetArt.h"
#include "support/WidgetKit.h"

namespace ads::art {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// The key doubles as the fallback text, so a missing translation or a missing manager still shows
// something readable.
std::string L(const std::string& key) {
    return LocalizationManager::instance ? LocalizationManager::GetLocalizedValue(key, key) : key;
}

// Copies the text once from left to right, so braces inside an inserted value are not expanded
// again. "Hint replay in {0} s" with "5" becomes "Hint replay in 5 s". Anything that does not name
// a given value, such as "{}", "{x}" or "{1}" with one value, is copied as it stands.
std::string Format(std::string text, std::initializer_list<std::string> values) {
    const std::vector<std::string> v(values);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
        // Allows one or two characters between the braces: "{10}" has a distance of 3. Together
        // with the digit test below, this keeps std::stoul from throwing on an invalid or
        // oversized number.
        if (close != std::string::npos && close > i + 1 && close - i <= 3) {
            const std::string index = text.substr(i + 1, close - i - 1);
            if (index.find_first_not_of("0123456789") == std::string::npos) {
                const size_t n = std::stoul(index);
                if (n < v.size()) {
                    out += v[n];
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

namespace {
// A function-local static is built on first use, so the source can be set even during static
// initialisation.
IconSource& Source() {
    static IconSource source;
    return source;
}
}  // namespace

void SetIconSource(IconSource source) {
    Source() = std::move(source);
}

engine::TexturePtr Icon(const std::string& name) {
    return Source() ? Source()(name) : nullptr;
}

// Both branches name their object "Mark", so it can be found the same way whether it is an icon or
// a glyph.
GameObject* HintMark(engine::Scene& s, GameObject* parent, float size, Color color) {
    if (engine::TexturePtr icon = Icon("hint")) {
        GameObject* o = Node(s, "Mark", parent, {0.5f, 0.5f}, {}, Vec2{size, size} * 0.8f);
        auto* img = o->AddComponent<engine::Image>();
        img->sprite = icon;
        img->color = color;
        img->preserveAspect = true;
        img->raycastTarget = false;
        return o;
    }
    engine::Text* t = Title(s, parent, "?", size * 0.75f, color, {0.5f, 0.5f}, {0, size * 0.02f},
                            Vec2{size, size});
    t->gameObject()->SetName("Mark");
    return t->gameObject();
}

engine::Button* CloseButton(engine::Scene& s, GameObject* parent, Vec2 anchor, Vec2 pos,
                            float size) {
    // Equal sides make the pill's corner radius half its width, hence a circle. The glyph is the
    // UTF-8 form of "×".
    engine::Button* b =
        Pill(s, parent, "close", anchor, pos, Vec2{size, size}, kInk, "\xC3\x97", size * 0.64f);
    if (engine::TexturePtr icon = Icon("close")) {
        GameObject* o = Node(s, "Icon", b->gameObject(), {0.5f, 0.5f}, {}, Vec2{size, size} * 0.5f);
        auto* img = o->AddComponent<engine::Image>();
        img->sprite = icon;
        img->color = kCream;
        img->raycastTarget = false;
        // The glyph is blanked rather than its object removed, so the child "Label" exists in both
        // cases.
        for (engine::Transform* ch : b->gameObject()->transform()->children())
            if (ch->gameObject()->name() == "Label")
                ch->gameObject()->GetComponent<engine::Text>()->text = "";
    }
    return b;
}

engine::Image* Card(GameObject* o, Color color, float radius) {
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = radius;
    img->shadow = true;
    img->shading = 0.06f;
    return img;
}

engine::Text* Title(engine::Scene& s, GameObject* parent, const std::string& text, float size,
                    Color color, Vec2 anchor, Vec2 pos, Vec2 box) {
    engine::Text* t = Label(s, parent, text, size, color, anchor, pos, box);
    // Grows with the text but never below 3: size 230 gets 14.375, while size 40 would get 2.5 and
    // gets 3.
    t->outlineWidth = std::max(3.0f, size / 16);
    t->outlineColor = kInk;
    t->shadow = true;
    return t;
}

engine::Button* Pill(engine::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor,
                     Vec2 pos, Vec2 size, Color color, const std::string& caption,
                     float captionSize) {
    GameObject* o = Node(s, name, parent, anchor, pos, size);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    // Half the shorter side rounds the ends fully: a 400 × 120 pill gets a radius of 60. The
    // label's box, at 86% of the size, is then 344 wide.
    img->cornerRadius = std::min(size.x, size.y) * 0.5f;
    img->shading = 0.12f;
    img->shadow = true;
    auto* b = o->AddComponent<engine::Button>();
    engine::Text* t = Label(s, o, caption, captionSize, kCream, {0.5f, 0.5f}, {0, 3}, size * 0.86f);
    t->shadow = true;
    return b;
}

// Draws two stars about the same centre, the rim first and the smaller fill over it. A fill with
// no alpha skips both, so the rim never shows alone.
void StarShape::Populate(engine::UIDrawList& list, const engine::Affine2& toScreen,
                         const engine::Rect& rect, float alpha, float) {
    const Color fill = DrawColor(alpha);
    if (fill.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const Vec2 c = rect.center();
    const float outer = std::min(rect.width, rect.height) * 0.5f;
    const Vec2 uv = engine::WidgetArt::SolidUV();
    // A fan of ten triangles around the centre, over corners 36 degrees apart that alternate
    // between points and inner corners. The modulo closes the outline: the last triangle joins
    // corner 9 to corner 0.
    auto star = [&](float radius, Color color) {
        const uint32_t base = list.Begin(engine::WidgetArt::Atlas());
        list.AddVertex(toScreen.Apply(c), uv, color);
        for (int i = 0; i < 10; ++i) {
            const float r = (i % 2 == 0) ? radius : radius * innerRatio;
            const float a = 1.5707963f + i * 0.62831853f;  // first point straight up
            list.AddVertex(toScreen.Apply(c + Vec2{std::cos(a) * r, std::sin(a) * r}), uv, color);
        }
        for (uint32_t i = 0; i < 10; ++i)
            list.AddTriangle(base, base + 1 + i, base + 1 + (i + 1) % 10);
    };
    Color edge = rim;
    // The rim takes the alpha and the transition's fading, so it fades along with the fill.
    edge.a *= alpha * transitionTint.a;
    star(outer, edge);
    // With a rim width of 7 the fill's radius is 11.9 shorter: 38.1 in a 100-unit square. The
    // floor of zero keeps a tiny star from getting a negative radius, which would turn it upside
    // down.
    star(std::max(outer - rimWidth * 1.7f, 0.0f), fill);
}

}  // namespace ads::art
