#pragma once
// The body of the stage screen: the carousel of stage cards with its arrows and page dots, a
// close button, the stars the player has collected, and a toggle to the vertical stage list.
// Show rebuilds the carousel on the player's stage and then scrolls the list to the current
// level's cell.
//
// The stage view owns one and forwards its Show to it; Back is its back path (the list goes
// back to the carousel; the carousel leaves the screen through onClose).
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/widgets/PointerEvents.h"
#include "ui/stage/StageCellHost.h"

namespace engine {
class Button;
class Image;
class LayoutGroup;
class RectTransform;
class Text;
}  // namespace engine
class StagePicker2;
class StageGridScript;

// Drags the vertical list's content up and down within its viewport; released, it coasts on
// with the finger's speed and slows to a stop.
class ListScroller : public engine::Behaviour, public engine::DragHandler {
  public:
    engine::RectTransform* content = nullptr;
    float velocity = 0;  // canvas units per second while coasting (or the drag's, smoothed)
    bool coasting = false;
    static constexpr float kFriction = 4;  // per second: the speed falls by e every 0.25 s

    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;
    void Update() override;
    // Keeps the content between its top and its end; true when it had to.
    bool Clamp();
};

class StageScreen : public engine::Behaviour, public StageCellHost {
  public:
    StagePicker2* stagePicker = nullptr;
    StageGridScript* stageGrid = nullptr;
    engine::LayoutGroup* layout = nullptr;  // the list's content
    LevelCellButtonScript* levelButton = nullptr;
    engine::GameObject* carousel = nullptr;  // the carousel with its arrows
    engine::GameObject* list = nullptr;      // the vertical list
    engine::Button* closeButton = nullptr;
    engine::Button* listButton = nullptr;
    engine::Image* listButtonIcon = nullptr;
    engine::Text* starsLabel = nullptr;  // the player's best stars over every level
    engine::GameObject* dots = nullptr;
    // Leaves the stage screen (the title screen); the view sets it.
    std::function<void()> onClose;

    // Builds the screen's objects under `container` (stretched over the canvas).
    static StageScreen* Build(engine::Transform* container);

    void Show();
    void ScrollToCell(LevelCellButtonScript* cell) override { levelButton = cell; }
    void ShowList(bool on);
    bool listShown() const;
    // True when it went back inside the screen (from the list to the carousel).
    bool Back();

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Sequence ScrollToCellSequence();
    void UpdateDots();
};
