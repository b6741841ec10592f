#pragma once
// The level plate of the game view: "Level: " and the running number of the level fade in
// when play starts, hold, and fade out; the first touch of the sand fades it out early.
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class LevelPlateScript : public engine::Behaviour {
  public:
    static constexpr float defaultY = 110.0f;
    static constexpr float targetY = -3.0f;

    engine::Text* levelLabel = nullptr;
    bool isShowing = false;
    bool isMoving = false;
    engine::CanvasGroup* group = nullptr;

    void Awake() override;
    // `levelText` is not shown: the caption carries the running number.
    void Show(const std::string& levelText);
    void Hide(float duration);
    // Gone at once and for the rest of this entry, whatever phase it was in: a card in front
    // of the field would otherwise leave it cross-fading with the top bar's name behind it.
    void Drop();
    float opacity() const;

  private:
    engine::Sequence ShowSequence();
    engine::Sequence HideSequence(float duration);
};
