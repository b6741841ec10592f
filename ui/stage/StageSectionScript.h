#pragma once
// One stage of the vertical stage list: a header tinted with the stage's colour, titled with
// its number and title, over a grid of level cells whose status comes from the level
// statistics. Building it also unlocks what the score and solved predecessors have earned.
#include <string>
#include <vector>

#include "data/DbRecords.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
struct Theme;
class LevelCellButtonScript;

class StageSectionScript : public engine::Behaviour {
  public:
    std::int32_t stage_id = 0;
    engine::GameObject* levelGrid = nullptr;
    engine::Text* stageTitle = nullptr;
    engine::Image* topImage = nullptr;
    engine::Image* bgImage = nullptr;  // not used by the section's rules
    Stage stage;
    std::vector<LevelCellButtonScript*> cells;

    // The section's objects, `width` canvas units wide, under `parent` (the list's content);
    // its height follows its cells when it is set up.
    static StageSectionScript* Build(engine::Transform* parent, float width);

    void Setup(int stage_id, int stageNumber, const std::string& title, const Theme& theme,
               const Stage& stage);
    void UpdateStage();
    void OnEnable() override { UpdateStage(); }

    static constexpr int kColumns = 5;
    static constexpr float kHeader = 130;
};
