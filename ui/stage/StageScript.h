#pragma once
// One card of the stage carousel: the stage's number and title, its theme's illustration and
// background, a lock look while the stage is locked (with the score that unlocks it), and a
// grid of level cells numbered by their running number over the whole game.
#include <string>
#include <vector>

#include "data/DbRecords.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine
struct Theme;
struct StageLevelView;
class LevelCellScript;

class StageScript : public engine::Behaviour {
  public:
    std::int32_t stage_id = 0;
    Stage stage;
    engine::GameObject* levelGrid = nullptr;
    // The grid's backing; it ends below the last row of cells, so the stage's picture shows
    // under the grid but never between its cells.
    engine::RectTransform* gridWell = nullptr;
    float gridWellTop = 0, gridWellMaxHeight = 0;
    engine::GameObject* nextLevelButton = nullptr;  // optional
    engine::Text* stageTitle = nullptr;
    engine::Text* stageBody = nullptr;
    engine::Image* illustration = nullptr;
    engine::Image* background = nullptr;
    engine::Image* lockImage = nullptr;
    engine::Text* lockLabel = nullptr;  // what unlocks the stage, shown with the lock
    std::vector<LevelCellScript*> cells;
    engine::RectTransform* rTRN = nullptr;
    int starsCollected = 0;  // over the stage's levels, as Setup counted them
    float cellSize_ = 0;     // of the cells Setup made last

    // The card's objects, `size` in canvas units, under `parent` (the carousel's strip).
    static StageScript* Build(engine::Transform* parent, engine::Vec2 size);

    // The card of `stage` with its levels as PlayFront::OpenStageCards gave them.
    void Setup(int stageNumber, const std::string& title, const Theme& theme, const Stage& stage,
               const std::vector<StageLevelView>& levels);
    void Init(bool locked);
    void Show();
    void Hide();
    void ShowNow();
    void HideNow();
    void UpdateStage();

    void OnEnable() override { UpdateStage(); }

    static constexpr int kColumns = 5;

  private:
    // A cell's side in canvas units for a stage of `levels` levels.
    float CellSize(size_t levels) const;
    void LayOutCells();
    void HideNextLevelButton();
};
