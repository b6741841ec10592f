#pragma once
// The hint arrow: a line along the whole recorded drag, dots along the part still to dig,
// a start marker at the player's current drag point and an arrow head at the end.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"
#include "records/Solution.h"

class SolutionScript : public engine::Behaviour {
  public:
    static constexpr float zPos = -0.7f;
    static constexpr float lineZ = -1.0f;

    // Set up in the scene: the dot template (cloned once per dot), the line and the markers.
    std::function<engine::GameObject*(engine::Scene&)> dotTemplate;
    engine::LineRenderer* line = nullptr;
    engine::Transform* startTRN = nullptr;
    engine::Transform* endTRN = nullptr;

    std::vector<engine::Transform*> objects;  // the dots of the current drawing
    int progress = 0;
    int lastDragIndex = -1;

    void CleanUp();
    // Draws dragList for the player's progress fromIndex; nothing when fromIndex is current.
    void UpdateArrow1(const std::vector<DragPos>& dragList, int fromIndex);

    // The points of the last drawing (the thinned path), for tests and the renderer.
    const std::vector<engine::Vec2>& thinnedPath() const { return thinned_; }

    void Start() override { CleanUp(); }

    // The dense path holds at most this many points: past it, segments add their end point
    // only. A real hint needs a few thousand; far-flung drag points would ask for millions.
    static constexpr int kMaxDensePoints = 200000;

    // The dense path and its thinning; `mark` is the dense index of fromIndex, remapped
    // to the thinned index (or -1 when it lies past the last considered point).
    static std::vector<engine::Vec2> DensePath(const std::vector<DragPos>& dragList, int fromIndex,
                                               int& mark, float& total);
    static std::vector<engine::Vec2> Thin(const std::vector<engine::Vec2>& dense, float total,
                                          int& mark);
    static float Spacing(float total);

  private:
    void Show(engine::Transform* t, bool on);
    std::vector<engine::Vec2> thinned_;
};
