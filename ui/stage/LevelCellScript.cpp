/*
 * Colours a carousel cell from its running number and the database flags, and scales it in and
 * out. Each Setup ends in the three-argument UpdateCell, which needs _CurrentLevel set beforehand.
 * Showing and hiding share one scale, so each of the four calls stops both sequences before it
 * sets the scale or starts a new one. Taps follow the base cell's order, with the editor's copy
 * pick tried before the level starts.
 */
#include "ui/stage/LevelCellScript.h"

#include <algorithm>

#include "ads/ShellSeams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/EzLerp.h"
#include "ui/EditorView.h"
#include "ui/UIManager.h"
#include "ui/stage/StageArt.h"

LevelCellScript::LevelCellScript()
    : normalColor(StageArt::kNormal),
      solvedColor(StageArt::kSolved),
      skippedColor(StageArt::kSkipped),
      lockedColor(StageArt::kLocked),
      currentColor(StageArt::kCurrent) {}

void LevelCellScript::Setup(int level_id_, const std::string& title, bool unlocked_, bool solved_,
                            engine::Color stageColor) {
    LevelCellButtonScript::Setup(level_id_, title, unlocked_, solved_, stageColor);
}

void LevelCellScript::Setup(int level_id_, const std::string& title, bool unlocked_, bool solved_,
                            engine::Color stageColor, int reached) {
    SetLevel(level_id_, title, stageColor);
    UpdateCell(unlocked_, solved_, reached);
}

bool LevelCellScript::IsPlayersLevel() const {
    const PlayFront* play = PlayFront::instance.Need();
    return play && level_id == play->level_id();
}

void LevelCellScript::UpdateCell(bool dbUnlocked, bool dbSolved) {
    const PlayFront* play = PlayFront::instance.Need();
    // Without a PlayFront the highest number reached counts as 1, so cells numbered 2 and up rely
    // on the database flags.
    UpdateCell(dbUnlocked, dbSolved, play ? play->_MaxLevelCurrent() : 1);
}

// With 7 reached, cell 6 is solved, 7 is playable and 8 is locked unless a flag opens it. A solved
// cell always counts as unlocked. Only the playable branch switches the current marker; Show and
// ShowNow set it whatever the status.
void LevelCellScript::UpdateCell(bool dbUnlocked, bool dbSolved, int reached) {
    // The running order opens cells up to the highest level reached; it may add to what the
    // database has unlocked (a stage the score opened), never take it away.
    solved = _CurrentLevel < reached || dbSolved;
    unlocked = _CurrentLevel <= reached || dbUnlocked || solved;
    engine::Color c;
    if (solved) {
        if (statusImage) statusImage->sprite = checkSprite;
        c = solvedColor;
    } else if (unlocked) {
        if (statusImage) statusImage->sprite = playSprite;
        const bool current = IsPlayersLevel();
        if (currentImage) currentImage->SetActive(current);
        c = current ? currentColor : skippedColor;
    } else {
        if (statusImage) statusImage->sprite = lockSprite;
        c = lockedColor;
    }
    if (buttonImage) buttonImage->color = c;
    // The number stays readable on every colour; a locked cell's is dimmed.
    if (levelLabel) levelLabel->color.a = unlocked ? 1.0f : 0.6f;
}

void LevelCellScript::LevelCellButtonTapped() {
    if (ToggleLockWithAlt()) return;
    if (!unlocked) {
        RefuseLocked();
        return;
    }
    // While the editor takes the tap as its copy pick, the level must not start.
    if (EditorView::instance && EditorView::instance->TakeCopyPick(level_id)) return;
    CrossPromotion::RequestHideAll();
    if (UIManager* ui = UIManager::instance.Need()) ui->LevelCellTapped(level_id);
}

void LevelCellScript::SetScale(float s) {
    transform()->SetLocalScale(engine::Vec3{s, s, s});
}

engine::Sequence LevelCellScript::ScaleTo(float delay, float target, float duration) {
    co_await engine::Seconds(delay);
    // Read after the delay and from the cell as it stands, so a cell turned round halfway through
    // shrinking grows on from that size without a jump.
    const float s0 = transform()->localScale().x;
    float t = 0;
    while (t < duration) {
        SetScale(EzLerp::EaseInOutCubic(s0, target, t, duration));
        co_await engine::EndOfFrame();
        // Steps of one physics step's length, whatever the frame rate.
        t = std::min(t + engine::Time::fixedDeltaTime(), duration);
    }
    // Lands exactly on the target, also when the duration is zero and the loop never runs.
    SetScale(target);
}

void LevelCellScript::Show(int waitIndex) {
    StopSequence("Grow");
    StopSequence("Shrink");
    // Wait index 5 starts after 0.1 s and is full size about 0.5 s later.
    StartSequence("Grow", ScaleTo(kStagger * static_cast<float>(waitIndex), 1.0f, kGrowSeconds));
    if (currentImage) currentImage->SetActive(IsPlayersLevel());
}

void LevelCellScript::Hide(int waitIndex) {
    StopSequence("Grow");
    StopSequence("Shrink");
    StartSequence("Shrink",
                  ScaleTo(kStagger * static_cast<float>(waitIndex), kHiddenScale, kShrinkSeconds));
    if (currentImage) currentImage->SetActive(false);
}

void LevelCellScript::ShowNow() {
    // A sequence left running would overwrite the scale set here on its next step.
    StopSequence("Grow");
    StopSequence("Shrink");
    SetScale(1.0f);
    if (currentImage) currentImage->SetActive(IsPlayersLevel());
}

void LevelCellScript::HideNow() {
    StopSequence("Grow");
    StopSequence("Shrink");
    SetScale(kHiddenScale);
    if (currentImage) currentImage->SetActive(false);
}
