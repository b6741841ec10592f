#pragma once
// The one-screen card that introduces an obstacle kind the first time a level with it is
// played: the kind's picture, its line, and a button that takes the card away and remembers
// that the player has seen it. A level with several new kinds shows one card after another.
#include <vector>

#include "engine/core/Current.h"
#include "records/LevelData.h"
#include "ui/ViewScript.h"

namespace engine {
class Image;
class Scene;
class Text;
}  // namespace engine

class IntroCardView : public ViewScript {
  public:
    static inline engine::Current<IntroCardView> instance;
    // Off for runs that replay hints by themselves (autoplay, the level tool, tests): nothing
    // may wait for a tap there.
    static bool enabled;
    ~IntroCardView() override;

    engine::Image* picture = nullptr;
    engine::Text* line = nullptr;
    engine::Button* okButton = nullptr;

    // The kind on the card; only meaningful while it is shown.
    ObstacleType showing() const { return showing_; }
    void OKButtonTapped();
    void BackKeyPressed() override { OKButtonTapped(); }
    void Awake() override;
    void Update() override;

  private:
    void ShowKind(ObstacleType type);
    ObstacleType showing_ = ObstacleType::Wall;
    // The level entry last looked at, so each entry is looked at once.
    const void* checkedLevel_ = nullptr;
    int checkedLevelId_ = 0;
};

// Builds the card under `safe` (the screens' safe area), in front of the views built before it.
void BuildIntroCardView(engine::Scene& s, engine::GameObject* safe);
