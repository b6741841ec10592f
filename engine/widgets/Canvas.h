#pragma once
// The root of the interface: a screen-sized rectangle in canvas units, scaled so that the
// reference resolution fits the screen (by width, by height, or a blend). Everything below
// its object with a RectTransform is laid out in it and drawn, in hierarchy order (parents
// before children, children in order), in the renderer's interface pass over the 3D frame.
//
// Each frame (Update) the canvas applies its layout groups and turns the scene's touches into
// pointer events: press, click, drag (see PointerEvents.h). A finger that goes down on a widget
// of a canvas drawn above (higher sortingOrder) is that canvas's alone. It also answers the input's
// "is this finger over a widget": true over any raycast target not under a group that lets
// fingers through.
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

class Graphic;
class LayoutGroup;
class Renderer;
class Scene;
class UIDrawList;

class Canvas : public Behaviour {
  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 fits the width, 1 the height; between blends (log scale)
    int sortingOrder = 0;          // higher canvases draw later (on top)
    float dragThreshold = 10;      // pixels a finger moves before a drag starts
    float planeDistance = 100;     // kept for camera-space layouts; the canvas draws on top

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The screen in canvas units.
    Vec2 size() const;
    // The root rectangle (pivot at its centre) and its map to screen pixels.
    Rect rootRect() const;
    Affine2 rootToScreen() const;
    // False for a canvas below another canvas: it is laid out and drawn as part of that one.
    bool isRootCanvas() const;

    // The topmost raycast target at a screen point, or null.
    GameObject* Raycast(Vec2 screen);
    bool IsOverWidget(Vec2 screen) { return Raycast(screen) != nullptr; }
    void ApplyLayout();
    // Appends every visible graphic in drawing order.
    void Populate(UIDrawList& list);
    // Pointer events from this frame's touches (Update passes the scene's).
    void ProcessTouches(const std::vector<Touch>& touches);

    // The active root canvases of a scene, in drawing order.
    static std::vector<Canvas*> CanvasesOf(const Scene& scene);
    static bool AnyOverWidget(const Scene& scene, Vec2 screen);
    // Makes the renderer draw the canvases of the scene it renders, every frame.
    static void InstallInterfacePass(Renderer& renderer);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Node {
        GameObject* object;
        Graphic* graphic;
        Affine2 toScreen;
        Rect rect;
        float alpha;
        bool hittable;
    };
    struct Press {
        GameObject* pressObject = nullptr;
        PointerHandler* press = nullptr;
        GameObject* dragObject = nullptr;
        DragHandler* drag = nullptr;
        Vec2 pressPos, lastPos;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    void Walk(std::vector<Node>& out);
    void WalkNode(GameObject* o, const Affine2& parentToScreen, const Rect& parentRect, float alpha,
                  bool blocks, bool root, std::vector<Node>& out);
    void Began(const Touch& t);
    void Moved(const Touch& t);
    void Ended(const Touch& t, bool cancelled);
    bool StillThere(const GameObject* o, const void* handler) const;
    // A higher root canvas of the same scene has a widget at this point.
    bool CoveredAbove(Vec2 screen) const;
    bool HitBelow(Vec2 screen, const GameObject* ancestor);
    PointerEventData EventFor(const Touch& t, const Press& p) const;

    std::vector<Node> nodes_;  // scratch of the last walk
    // The enabled layout groups below, in the order the tree lists them, as of the change
    // stamp of the tree they were found in: the canvas lays out every frame, and most frames
    // change no tree of the interface (digging changes only the level's).
    std::vector<LayoutGroup*> layoutGroups_;
    const GameObject* layoutTop_ = nullptr;  // compared only, never followed
    unsigned layoutGroupsAt_ = 0;
    std::map<int, Press> presses_;
};

}  // namespace engine
