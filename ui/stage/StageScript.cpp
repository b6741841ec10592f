#include "ui/stage/StageScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
#include "ui/stage/LevelCellScript.h"
#include "ui/stage/StageArt.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

const char* kTestStageText =
    "Here are some new levels we want you to test, please let us know what you think about them";

// "Score 6 to unlock" / "Your score: 2"; {0} stands for the number.
std::string WithNumber(const std::string& key, int n) {
    std::string s = LocalizationManager::GetLocalizedValue(key, key);
    const auto at = s.find("{0}");
    // Replaces the first {0} only; a translation without the placeholder is returned as it is,
    // with no number in it.
    if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
    return s;
}

}  // namespace

const Color kGridWell = Color::FromBytes(96, 74, 56);

// Proportions of the card, as fractions of its height from the top: title, illustration,
// body text, then the grid of cells filling the rest.
StageScript* StageScript::Build(engine::Transform* parent, Vec2 size) {
    using namespace StageArt;
    GameObject* root = Node(parent, "stage", {0, 0.5f}, {}, size, {0, 0.5f});
    auto* card = root->AddComponent<StageScript>();
    card->rTRN = root->GetComponent<engine::RectTransform>();
    engine::Transform* t = root->transform();
    const float w = size.x, h = size.y;

    engine::Image* frame = Panel(t, "Frame", {0.5f, 0.5f}, {}, size, kCream, 64);
    frame->shadow = true;
    frame->shadowOffset = Vec2{0, -14};
    frame->shadowSoftness = 26;
    const float inset = 22;
    card->background = Panel(t, "Background", {0.5f, 0.5f}, {}, {w - 2 * inset, h - 2 * inset},
                             Color{1, 1, 1, 1}, 0);

    card->stageTitle = Label(t, "", std::min(84.0f, h * 0.06f), kCream, {0.5f, 1}, {0, -h * 0.06f},
                             {w - 90, h * 0.08f});
    card->stageTitle->outlineWidth = 6;
    card->stageTitle->outlineColor = kInk;

    const float pic = std::min(w * 0.5f, h * 0.19f);
    const float picTop = h * 0.11f;
    GameObject* picFrame = Panel(t, "Picture Frame", {0.5f, 1}, {0, -picTop - pic / 2},
                                 {pic + 24, pic + 24}, kCream, 28)
                               ->gameObject();
    picFrame->GetComponent<engine::Image>()->shadow = true;
    card->illustration = Panel(picFrame->transform(), "Illustration", {0.5f, 0.5f}, {}, {pic, pic},
                               Color{1, 1, 1, 1}, 0);
    card->illustration->preserveAspect = true;

    // The lock sits over the picture with what unlocks the stage under it.
    card->lockImage = Panel(picFrame->transform(), "Lock", {0.5f, 0.5f}, {0, pic * 0.12f},
                            {pic * 0.46f, pic * 0.46f}, kCream, 0);
    card->lockImage->sprite = Icon("lock");
    // What unlocks the stage is written where a test stage's text would be, under the picture:
    // its two lines stay inside that slot in every language (Chinese and Japanese lines stand
    // taller), clear of the grid below.
    const float bodyH = h * 0.075f;
    // The room from the picture's frame down to the grid is 28 + bodyH units.
    card->lockLabel =
        Label(card->lockImage->transform(), "", std::min(40.0f, h * 0.026f), kCream, {0.5f, 0.5f},
              {0, -(pic * 0.62f + 30 + bodyH / 2) + 4}, {w - 110, bodyH + 24});
    card->lockLabel->outlineWidth = 4;
    card->lockLabel->outlineColor = kInk;
    card->lockLabel->wrap = true;

    const float bodyTop = picTop + pic + 30;
    card->stageBody = Label(t, "", std::min(42.0f, h * 0.03f), kCream, {0.5f, 1},
                            {0, -bodyTop - bodyH / 2}, {w - 110, bodyH});
    card->stageBody->wrap = true;
    card->stageBody->outlineWidth = 3;
    card->stageBody->outlineColor = kInk;

    const float gridTop = bodyTop + bodyH + 10;
    const float gridH = h - gridTop - 40;
    // The grid has a backing of its own: a see-through well let the stage's picture (a cactus,
    // a rock) show between the cells and read as part of the grid.
    engine::Image* well =
        Panel(t, "Grid Well", {0.5f, 1}, {0, -gridTop - gridH / 2}, {w - 44, gridH}, kGridWell, 44);
    well->shading = 0.08f;
    card->gridWell = well->gameObject()->GetComponent<engine::RectTransform>();
    card->gridWellTop = -gridTop;
    card->gridWellMaxHeight = gridH;
    card->levelGrid =
        Node(well->transform(), "Level Grid", {0.5f, 1}, {0, -25}, {w - 76, gridH - 50}, {0.5f, 1});
    return card;
}

float StageScript::CellSize(size_t levels) const {
    const auto* grid = levelGrid->GetComponent<engine::RectTransform>();
    const int rows = std::max(3, (static_cast<int>(levels) + kColumns - 1) / kColumns);
    const float gap = grid->sizeDelta.x * 0.035f;
    return std::min((grid->sizeDelta.x - (kColumns - 1) * gap) / kColumns,
                    (grid->sizeDelta.y - (rows - 1) * gap) / rows);
}

void StageScript::Setup(int stageNumber, const std::string& title, const Theme& theme,
                        const Stage& stage_, const std::vector<StageLevelView>& levels) {
    PlayFront* play = PlayFront::instance.Need();
    const bool withLevels = play && stage_.id >= 1;
    const float cell = withLevels ? CellSize(levels.size()) : 0;
    // The cells of the last showing are set up again when as many of the same size are wanted:
    // making them anew was most of what opening the screen cost.
    const bool keepCells = withLevels && cells.size() == levels.size() && cell == cellSize_;
    if (!keepCells) {
        engine::Scene& scene = *gameObject()->scene();
        for (LevelCellScript* c : cells) {
            c->gameObject()->SetActive(false);
            scene.Destroy(c->gameObject());
        }
        cells.clear();
    }
    cellSize_ = cell;
    starsCollected = 0;
    if (illustration) illustration->sprite = theme.illustration;
    if (background) background->sprite = theme.background;
    stage = stage_;
    stage_id = stage_.id;
    if (stageTitle)
        stageTitle->text = std::to_string(stageNumber) + ". " +
                           LocalizationManager::GetLocalizedValue(title, title);
    if (stage.state == 1) {
        if (stageBody)
            stageBody->text =
                LocalizationManager::GetLocalizedValue("Test Stage", std::string(kTestStageText));
    } else if (stageBody) {
        stageBody->text.clear();
    }
    // A card set up again may have shown a test stage.
    if (illustration) illustration->gameObject()->SetActive(stage.state != 1);

    if (!withLevels) return;
    StarTally::Count stageStars;
    const int reached = play->_MaxLevelCurrent();
    for (size_t i = 0; i < levels.size(); ++i) {
        const StageLevelView& v = levels[i];
        LevelCellScript* c = nullptr;
        if (keepCells) {
            c = cells[i];
            // As a new cell starts: the rim marks the current level only where the look says so.
            if (c->currentImage) c->currentImage->SetActive(false);
        } else {
            c = LevelCellButtonScript::Build<LevelCellScript>(levelGrid->transform(), cell);
            cells.push_back(c);
        }
        c->gameObject()->SetName("level " + std::to_string(v.level.id));
        c->_CurrentLevel = v.runningNumber;
        c->Setup(v.level.id, LocalDB::PlaceName(stage_id, v.position), v.unlocked, v.solved,
                 theme.stageColor, reached);
        const StarTally::Count stars = StarTally::Of(v.starsAvailable, v.stats);
        StarMarks::DressCell(c->gameObject(), cell, stars.collected, stars.available);
        stageStars.collected += stars.collected;
        stageStars.available += stars.available;
    }
    StarMarks::DressCard(gameObject(), stageStars.collected, stageStars.available);
    starsCollected = stageStars.collected;
    LayOutCells();
    HideNextLevelButton();
}

void StageScript::LayOutCells() {
    if (cells.empty()) return;
    const auto* grid = levelGrid->GetComponent<engine::RectTransform>();
    const float cell =
        cells.front()->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta.x;
    const float gap = grid->sizeDelta.x * 0.035f;
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* r = cells[i]->gameObject()->GetComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = Vec2{0.5f, 1};
        r->anchoredPosition = StageArt::GridSlot(static_cast<int>(i), kColumns, cell, gap);
    }
    if (!gridWell) return;
    // Room for the rows, the star marks under the last one and the grid's own margins.
    const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
    const float height =
        std::min(gridWellMaxHeight, rows * cell + (rows - 1) * gap + 0.28f * cell + 50);
    gridWell->sizeDelta.y = height;
    gridWell->anchoredPosition.y = gridWellTop - height / 2;
}

void StageScript::Init(bool locked) {
    if (lockImage) lockImage->gameObject()->SetActive(locked);
    if (illustration) illustration->color = locked ? Color{0, 0, 0, 0.5f} : Color{1, 1, 1, 1};
    if (locked && lockLabel) {
        const PlayFront* play = PlayFront::instance.Need();
        const int score = play ? play->score() : 0;
        lockLabel->text = WithNumber("Score {0} to unlock", stage.required_score_to_unlock) + "\n" +
                          WithNumber("Your score: {0}", score);
    }
}

void StageScript::Show() {
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->Show(static_cast<int>(i));
    HideNextLevelButton();
}

// Numbers the cells in reverse of Show and starting from 1: three cells receive 3, 2, 1 here, but
// 0, 1, 2 in Show.
void StageScript::Hide() {
    const int count = static_cast<int>(cells.size());
    for (int i = 0; i < count; ++i) cells[i]->Hide(count - i);
    HideNextLevelButton();
}

void StageScript::ShowNow() {
    for (LevelCellScript* c : cells) c->ShowNow();
    HideNextLevelButton();
}

void StageScript::HideNow() {
    for (LevelCellScript* c : cells) c->HideNow();
    HideNextLevelButton();
}

void StageScript::UpdateStage() {
    if (cells.empty()) return;
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return;
    StarTally::Count stageStars;
    for (LevelCellScript* c : cells) {
        const auto stats = play->GetLevelStats(c->level_id);
        if (stats) c->UpdateCell(stats->unlocked == 1, stats->solved == 1);
        // Stars collected since the card was set up.
        const int available = play->StarsAvailable(c->level_id);
        const int collected = stats ? std::clamp(stats->stars, 0, available) : 0;
        const auto* r = c->gameObject()->GetComponent<engine::RectTransform>();
        StarMarks::DressCell(c->gameObject(), r ? r->sizeDelta.x : 100, collected, available);
        stageStars.collected += collected;
        stageStars.available += available;
    }
    StarMarks::DressCard(gameObject(), stageStars.collected, stageStars.available);
    HideNextLevelButton();
}

// Build leaves this pointer null, so the call does nothing unless a button has been assigned from
// outside.
void StageScript::HideNextLevelButton() {
    if (nextLevelButton) nextLevelButton->SetActive(false);
}
