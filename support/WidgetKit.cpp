/*
 * Builds UI objects in a scene, each created under its parent's transform and given a
 * RectTransform before anything else. Label gets its placement from Node and adds the text on top.
 */
#include "support/WidgetKit.h"

#include "engine/core/Scene.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"

namespace WidgetKit {

engine::GameObject* Node(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                         engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
    // A null parent is allowed here and creates the object with no parent transform.
    engine::GameObject* o = s.CreateObject(name, parent ? parent->transform() : nullptr);
    auto* r = o->AddComponent<engine::RectTransform>();
    // Both anchors share one point, leaving no span between them, so pos and size alone describe
    // the box.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = engine::Vec2{0.5f, 0.5f};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

// Unlike Node, needs a non-null parent, whose transform is read unconditionally.
engine::GameObject* Fill(engine::Scene& s, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = s.CreateObject(name, parent->transform());
    o->AddComponent<engine::RectTransform>()->Stretch();
    return o;
}

engine::Text* Label(engine::Scene& s, engine::GameObject* parent, const std::string& text,
                    float size, engine::Color color, engine::Vec2 anchor, engine::Vec2 pos,
                    engine::Vec2 box) {
    engine::GameObject* o = Node(s, "Label", parent, anchor, pos, box);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->raycastTarget = false;
    t->bestFit = true;
    return t;
}

}  // namespace WidgetKit
