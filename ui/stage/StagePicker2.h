#pragma once
// The stage carousel: one card per stage on a horizontal strip. A drag moves the strip with
// the finger; on release it glides (ease-out, from its start time and place, so it ends on
// time at any frame rate) to the card nearest the position projected by the smoothed drag
// speed. Arrows step one card. Only the centred card, and any other that stands whole on the
// screen (a wide window), shows its cells.
//
// Units: canvas units for positions and speeds (speedX per drag event), seconds of game time.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/widgets/PointerEvents.h"

namespace engine {
class RectTransform;
}
class StageScript;

class StagePicker2 : public engine::Behaviour, public engine::DragHandler {
  public:
    engine::RectTransform* rTRN = nullptr;  // the strip; its anchored x is the scroll position
    // Makes a card of the given size on the strip (the card template).
    std::function<StageScript*(engine::Transform* strip, engine::Vec2 size)> cardTemplate;
    engine::Vec2 cardSize{860, 1400};  // the template's rectangle; FitCard sets it from the view
    std::vector<StageScript*> stageSections;
    float speedX = 0;
    float speedFactor = 13;
    float margin = 0;
    int index = 0;
    // A stage to open the carousel on once, instead of the player's (0: the player's).
    int focusStage = 0;
    int lastIndex = 0;
    bool free = true;
    engine::GameObject* leftButton = nullptr;
    engine::GameObject* rightButton = nullptr;
    engine::GameObject* closeButton = nullptr;
    float scale = 1;  // canvas units per screen pixel
    float aimPosX = 0, fromPosX = 0, fromTime = 0, scrollDuration = 0;
    engine::Vec2 pos;
    // Called whenever the arrows are refreshed or the shown card changes (the page dots
    // follow the index).
    std::function<void()> onIndexShown;

    void Init();
    void Setup();
    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;
    void LeftButtonTapped();
    void RightButtonTapped();
    void ScrollToIndex(int toIndex);
    void UpdateScroll();
    void UpdateButtons();
    void Update() override;

    // The strip position at which card k is centred.
    float RestPosition(int k) const;
    // Sizes the card template to the carousel's rectangle: as tall as it allows, no wider
    // than 0.86 of it, with the card's proportions kept on wide screens.
    void FitCard();

  private:
    void DestroyCards();
    float CardX(int k) const;
    bool WholeOnScreen(int k) const;
    // Shows the cells of the cards that should show them and hides the others', at once or
    // with their pop.
    void ShowCards(bool now);
    std::vector<bool> shown_;
};
