/*
 * Builds one stage's header and level grid, fills the grid from PlayFront, and later refreshes the
 * cells in place. Build makes the objects at header height only, since the number of levels is not
 * known yet. Setup then creates the cells, stores them in `cells` and sizes the grid and the
 * section to fit. UpdateStage walks that same list, so it has nothing to do until Setup has filled
 * it.
 */
#include "ui/stage/StageSectionScript.h"

#include <algorithm>

#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "game/StarTally.h"
#include "game/ThemePack.h"
#include "ui/StarMarks.h"
#include "ui/stage/LevelCellButtonScript.h"
#include "ui/stage/StageArt.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {
constexpr float kGap = 26;
constexpr float kPad = 34;
}  // namespace

StageSectionScript* StageSectionScript::Build(engine::Transform* parent, float width) {
    using namespace StageArt;
    GameObject* root = Node(parent, "stage", {0.5f, 1}, {}, {width, kHeader}, {0.5f, 1});
    auto* section = root->AddComponent<StageSectionScript>();
    section->bgImage = root->AddComponent<engine::Image>();
    section->bgImage->color = Color{kInk.r, kInk.g, kInk.b, 0.30f};
    section->bgImage->cornerRadius = 44;
    section->bgImage->raycastTarget = false;
    GameObject* top =
        Node(root->transform(), "Header", {0.5f, 1}, {0, 0}, {width, kHeader}, {0.5f, 1});
    section->topImage = top->AddComponent<engine::Image>();
    section->topImage->cornerRadius = 44;
    section->topImage->shading = 0.12f;
    section->topImage->shadow = true;
    section->topImage->raycastTarget = false;
    section->stageTitle =
        Label(top->transform(), "", 62, kCream, {0.5f, 0.5f}, {0, 2}, {width - 80, kHeader * 0.8f});
    section->stageTitle->outlineWidth = 5;
    section->stageTitle->outlineColor = kInk;
    // The grid starts 164 units below the section's top (130 header + 34 padding). Its height of
    // 10 is provisional; Setup reads the width back from here and replaces the height.
    section->levelGrid = Node(root->transform(), "Level Grid", {0.5f, 1}, {0, -kHeader - kPad},
                              {width - 2 * kPad, 10}, {0.5f, 1});
    return section;
}

void StageSectionScript::Setup(int stage_id_, int stageNumber, const std::string& title,
                               const Theme& theme, const Stage& stage_) {
    stage_id = stage_id_;
    stage = stage_;
    if (topImage) topImage->color = theme.stageColor;
    if (stageTitle)
        stageTitle->text = std::to_string(stageNumber) + ". " +
                           LocalizationManager::GetLocalizedValue(title, title);
    // Emptied before the PlayFront check, so a Setup that stops there leaves UpdateStage no cells
    // to visit.
    cells.clear();
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return;
    auto* grid = levelGrid->GetComponent<engine::RectTransform>();
    const float width = grid->sizeDelta.x;
    // Five cells share what the four gaps leave: a 1000-wide section has a 932-wide grid, so a
    // cell is (932 - 104) / 5 = 165.6.
    const float cell = (width - (kColumns - 1) * kGap) / kColumns;

    // The query goes by the `stage_id` argument even if the record carries another id; the copy
    // keeps `stage` as it was passed.
    Stage shown = stage;
    shown.id = stage_id;
    int p = 0;
    for (const StageLevelView& v : play->OpenStageSection(shown)) {
        ++p;
        auto* c = LevelCellButtonScript::Build<LevelCellButtonScript>(levelGrid->transform(), cell);
        c->gameObject()->SetName("level " + std::to_string(v.level.id));
        auto* r = c->gameObject()->GetComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = Vec2{0.5f, 1};
        r->anchoredPosition = StageArt::GridSlot(p - 1, kColumns, cell, kGap);
        c->Setup(v.level.id, LocalDB::PlaceName(stage_id, p), v.unlocked, v.solved,
                 theme.stageColor);
        const StarTally::Count stars = StarTally::Of(v.starsAvailable, v.stats);
        StarMarks::DressCell(c->gameObject(), cell, stars.collected, stars.available);
        cells.push_back(c);
    }
    // Rounds up, so a part-filled row counts: 7 levels give 11 / 5 = 2 rows, and no levels give 0
    // rows and a grid of height 0.
    const int rows = (p + kColumns - 1) / kColumns;
    const float gridH = rows > 0 ? rows * cell + (rows - 1) * kGap : 0;
    grid->sizeDelta.y = gridH;
    gameObject()->GetComponent<engine::RectTransform>()->sizeDelta.y = kHeader + 2 * kPad + gridH;
}

void StageSectionScript::UpdateStage() {
    if (cells.empty()) return;
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return;
    engine::Log::InfoParts("Update stage section:", stage_id);
    for (LevelCellButtonScript* c : cells) {
        const auto stats = play->GetLevelStats(c->level_id);
        // Without statistics the cell keeps its lock and solved look, but its stars are redrawn as
        // 0 collected.
        if (stats) c->UpdateCell(stats->unlocked == 1, stats->solved == 1);
        const int available = play->StarsAvailable(c->level_id);
        const auto* r = c->gameObject()->GetComponent<engine::RectTransform>();
        StarMarks::DressCell(c->gameObject(), r ? r->sizeDelta.x : 100,
                             stats ? std::clamp(stats->stars, 0, available) : 0, available);
    }
}
