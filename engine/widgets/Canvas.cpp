/*
 * Lays out, draws and routes touches for a tree of widgets. Each frame a root canvas applies its
 * layout groups and then feeds the scene's touches to Began, Moved and Ended, which track one
 * Press per finger in presses_. Drawing and hit testing share WalkNode, which flattens the tree
 * into nodes_ in drawing order, so what is seen on top is also what a finger hits first. Canvases
 * find each other through a registry filled in Awake and emptied in OnDestroy.
 */
#include "engine/widgets/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/render/UIDrawList.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/LayoutGroup.h"

namespace engine {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}

// Handler interfaces are mixed into components beside the Component base, as Button does with
// PointerHandler, so they are found by a dynamic_cast across the object's components. The first
// enabled match wins.
template <typename H>
H* HandlerOn(GameObject* o) {
    for (const auto& c : o->components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->enabled()) return h;
    return nullptr;
}

// The nearest object from `o` upward with an enabled handler of type H.
template <typename H>
std::pair<GameObject*, H*> FindHandler(GameObject* o) {
    for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
        if (H* h = HandlerOn<H>(o)) return {o, h};
    return {nullptr, nullptr};
}

// Collects parents before children, so an outer group places its children before the groups inside
// them lay out their own. An inactive object hides its whole subtree.
void FindLayoutsBelow(GameObject* o, std::vector<LayoutGroup*>& out) {
    if (!o->activeSelf()) return;
    if (auto* l = o->GetComponent<LayoutGroup>(); l && l->enabled()) out.push_back(l);
    for (Transform* ch : o->transform()->children()) FindLayoutsBelow(ch->gameObject(), out);
}

}  // namespace

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blending the logarithms treats doubling and halving evenly. With a reference of 1000 x 1000,
    // a 2000 x 500 screen and a match of 0.5, the logs are 1 and -1, their middle is 0 and the
    // scale is 1; a plain average of 2 and 0.5 would give 1.25.
    const float lw = std::log2(w / referenceResolution.x);
    const float lh = std::log2(h / referenceResolution.y);
    return std::exp2(Lerp(lw, lh, std::clamp(matchWidthOrHeight, 0.0f, 1.0f)));
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return Vec2{static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Rect Canvas::rootRect() const {
    const Vec2 s = size();
    return Rect{-s.x / 2, -s.y / 2, s.x, s.y};
}

Affine2 Canvas::rootToScreen() const {
    const float s = scaleFactor();
    // The scale applies first and the shift second, so the canvas origin, the middle of rootRect,
    // lands at the middle of the screen.
    return Affine2::Translate(Vec2{static_cast<float>(Screen::width()) / 2,
                                   static_cast<float>(Screen::height()) / 2}) *
           Affine2::Scale(Vec2{s, s});
}

bool Canvas::isRootCanvas() const {
    // Any ancestor holding a Canvas makes this one nested, without a look at whether that Canvas
    // is enabled. A nested canvas is walked as part of the root's tree and skips its own Update.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    Registry().push_back(this);
}

void Canvas::OnEnable() {
    Scene* scene = gameObject()->scene();
    // The query belongs to the scene's input, so it never outlives the scene it names.
    scene->input().SetOverWidgetQuery(
        [scene](int, Vec2 pos) { return Canvas::AnyOverWidget(*scene, pos); });
}

void Canvas::OnDestroy() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::Update() {
    if (!isRootCanvas()) return;
    // Layout comes first so that touches are tested against this frame's rectangles.
    ApplyLayout();
    ProcessTouches(gameObject()->scene()->input().touches());
}

std::vector<Canvas*> Canvas::CanvasesOf(const Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->gameObject()->scene() == &scene && c->enabled() && !c->gameObject()->destroyed() &&
            c->gameObject()->activeInHierarchy() && c->isRootCanvas())
            out.push_back(c);
    // Lowest order first, which is drawing order; the stable sort leaves canvases with equal
    // sortingOrder in the order they awoke.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

bool Canvas::AnyOverWidget(const Scene& scene, Vec2 screen) {
    for (Canvas* c : CanvasesOf(scene))
        if (c->IsOverWidget(screen)) return true;
    return false;
}

void Canvas::InstallInterfacePass(Renderer& renderer) {
    renderer.SetInterfacePass([](Scene& scene, UIDrawList& list) {
        for (Canvas* c : CanvasesOf(scene)) c->Populate(list);
    });
}

void Canvas::ApplyLayout() {
    // A group places children and changes no tree, so the list holds while groups apply.
    const GameObject* top = gameObject();
    while (const Transform* p = top->transform()->parent()) top = p->gameObject();
    // Both the top object and its change count are compared, because moving the canvas under
    // another tree could meet an equal count there. The cached pointers are reused for as long as
    // both match.
    if (top != layoutTop_ || top->treeChanged() != layoutGroupsAt_) {
        layoutGroups_.clear();
        FindLayoutsBelow(gameObject(), layoutGroups_);
        layoutTop_ = top;
        layoutGroupsAt_ = top->treeChanged();
    }
    for (LayoutGroup* group : layoutGroups_) group->Apply();
}

void Canvas::Walk(std::vector<Node>& out) {
    out.clear();
    WalkNode(gameObject(), Affine2{}, Rect{}, 1.0f, true, true, out);
}

void Canvas::WalkNode(GameObject* o, const Affine2& parentToScreen, const Rect& parentRect,
                      float alpha, bool blocks, bool root, std::vector<Node>& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    Affine2 m = parentToScreen;
    Rect r = parentRect;
    // The root ignores the matrix and rectangle passed in and takes them from the screen. Further
    // down, an object without a RectTransform hands its parent's on unchanged.
    if (root) {
        m = rootToScreen();
        r = rootRect();
    } else if (const RectTransform* rt = o->GetComponent<RectTransform>()) {
        m = parentToScreen * rt->LocalIn(parentRect);
        r = rt->RectIn(parentRect);
    }
    if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Opacity multiplies down the tree: a group at 0.5 inside another at 0.5 gives 0.25, or
        // 0.5 if it ignores its parents.
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    }
    if (Button* b = o->GetComponent<Button>(); b && b->enabled()) {
        // The walk also serves Raycast, so hit tests refresh button tints too, and a held button
        // is tested at its reduced size.
        b->UpdateLook();
        const float s = b->drawScale();
        if (s != 1.0f) m = m * Affine2::Scale(Vec2{s, s});  // about the pivot, the local origin
    }
    // A parent is stored before its children and siblings in order, so later nodes draw over
    // earlier ones.
    if (Graphic* g = o->GetComponent<Graphic>(); g && g->enabled())
        out.push_back(Node{o, g, m, r, alpha, blocks && g->raycastTarget});
    for (Transform* ch : o->transform()->children())
        WalkNode(ch->gameObject(), m, r, alpha, blocks, false, out);
}

void Canvas::Populate(UIDrawList& list) {
    // Applied again here because widgets may have changed after Update placed them.
    ApplyLayout();
    Walk(nodes_);
    const float scale = scaleFactor();
    for (const Node& n : nodes_) n.graphic->Populate(list, n.toScreen, n.rect, n.alpha, scale);
}

GameObject* Canvas::Raycast(Vec2 screen) {
    Walk(nodes_);
    // Goes from the topmost node down. The point is taken back into the widget's own space, so the
    // test also holds for scaled widgets.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->hittable && it->rect.Contains(it->toScreen.Inverse().Apply(screen)))
            return it->object;
    return nullptr;
}

bool Canvas::HitBelow(Vec2 screen, const GameObject* ancestor) {
    // Climbing from the hit lets an icon or label on a button count as the button itself.
    for (GameObject* o = Raycast(screen); o;
         o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
        if (o == ancestor) return true;
    return false;
}

// A handler's object may have been destroyed since the finger went down; it counts only if it
// is still part of this canvas with the same component on it.
bool Canvas::StillThere(const GameObject* o, const void* handler) const {
    // `o` may dangle, so it is only compared by address with objects reached from the live tree,
    // and never dereferenced.
    std::vector<const GameObject*> stack{gameObject()};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (g == o && !g->destroyed()) {
            for (const auto& c : g->components()) {
                // Both sides must be cast to the same interface before becoming void pointers, as
                // a component's interface part can sit at another address than the component.
                if (static_cast<const void*>(dynamic_cast<const PointerHandler*>(c.get())) ==
                        handler ||
                    static_cast<const void*>(dynamic_cast<const DragHandler*>(c.get())) == handler)
                    return true;
            }
            return false;
        }
        for (const Transform* ch : g->transform()->children()) stack.push_back(ch->gameObject());
    }
    return false;
}

PointerEventData Canvas::EventFor(const Touch& t, const Press& p) const {
    return PointerEventData{t.fingerId, t.position, t.position - p.lastPos, p.pressPos,
                            p.pressObject};
}

void Canvas::ProcessTouches(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                Began(t);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Moved(t);
                break;
            case TouchPhase::Ended:
                Ended(t, false);
                break;
            case TouchPhase::Canceled:
                Ended(t, true);
                break;
        }
    }
}

bool Canvas::CoveredAbove(Vec2 screen) const {
    for (Canvas* c : CanvasesOf(*gameObject()->scene()))
        if (c != this && c->sortingOrder > sortingOrder && c->IsOverWidget(screen)) return true;
    return false;
}

void Canvas::Began(const Touch& t) {
    // A finger id that goes down again while its old press is open cancels that press first, so
    // its handler gets the release but no click.
    if (presses_.count(t.fingerId)) Ended(t, true);
    // A canvas drawn above takes the finger where it has a widget.
    if (CoveredAbove(t.position)) return;
    GameObject* hit = Raycast(t.position);
    if (!hit) return;
    Press p;
    p.pressPos = p.lastPos = t.position;
    // The two searches are independent: on a button inside a carousel, the button takes the press
    // and the carousel the drag.
    std::tie(p.pressObject, p.press) = FindHandler<PointerHandler>(hit);
    std::tie(p.dragObject, p.drag) = FindHandler<DragHandler>(hit);
    if (!p.press && !p.drag) return;
    presses_[t.fingerId] = p;
    if (p.press) p.press->OnPointerDown(EventFor(t, p));
}

void Canvas::Moved(const Touch& t) {
    auto it = presses_.find(t.fingerId);
    if (it == presses_.end()) return;
    Press& p = it->second;
    // Checked before any call, since the handlers are raw pointers kept from an earlier touch
    // event.
    if (p.press && !StillThere(p.pressObject, p.press)) p.press = nullptr;
    if (p.drag && !StillThere(p.dragObject, p.drag)) p.drag = nullptr;
    const PointerEventData e = EventFor(t, p);
    if (p.press) p.press->OnPointerInside(HitBelow(t.position, p.pressObject));
    // Distance counts from where the finger went down, not per step. With a threshold of 10,
    // straight moves of 6 and then 5 start the drag on the second, which delivers OnBeginDrag and
    // then OnDrag with a delta of 5.
    if (!p.dragging && p.drag && (t.position - p.pressPos).Length() >= dragThreshold) {
        p.dragging = true;
        p.drag->OnBeginDrag(e);
        // Dragging something else (a carousel under a button) takes the finger from the press.
        if (p.dragObject != p.pressObject) {
            p.eligibleForClick = false;
            if (p.press) p.press->OnPointerUp(e);
            p.press = nullptr;
        }
    }
    if (p.dragging && p.drag && e.delta.LengthSquared() > 0) p.drag->OnDrag(e);
    // Updated last, because the event's delta is measured from the previous position.
    p.lastPos = t.position;
}

void Canvas::Ended(const Touch& t, bool cancelled) {
    auto it = presses_.find(t.fingerId);
    if (it == presses_.end()) return;
    // The press is copied and erased before any handler runs, so the calls below don't depend on
    // the map entry.
    Press p = it->second;
    presses_.erase(it);
    if (p.press && !StillThere(p.pressObject, p.press)) p.press = nullptr;
    if (p.drag && !StillThere(p.dragObject, p.drag)) p.drag = nullptr;
    const PointerEventData e = EventFor(t, p);
    if (p.dragging && p.drag && e.delta.LengthSquared() > 0) p.drag->OnDrag(e);
    if (p.press) {
        // Tested before OnPointerUp, which may change the widget's look or place. A cancelled
        // touch still gets its release and OnEndDrag, but no click.
        const bool over = HitBelow(t.position, p.pressObject);
        p.press->OnPointerUp(e);
        if (!cancelled && p.eligibleForClick && over) p.press->OnPointerClick(e);
    }
    if (p.dragging && p.drag) p.drag->OnEndDrag(e);
}

}  // namespace engine
