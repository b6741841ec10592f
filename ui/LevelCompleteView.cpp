/*
 * Runs the panel that follows a solved level, with its rating stars and a star effect that can
 * move itself under the game view. Show does the layout first, while the panel is still to come:
 * it picks a stage to offer, places the buttons and sets the panel's height. It then starts a
 * timed sequence that brings the panel up, starts its stars and sound, and last enables the
 * continue button. Update animates the entrance from the time that sequence records, and Hide
 * cancels the sequence and clears that time.
 */
#include "ui/LevelCompleteView.h"

#include <algorithm>
#include <cmath>

#include "ads/ShellSeams.h"
#include "data/LocalizationManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Current.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/GameSettings.h"
#include "ui/PlayAidViews.h"
#include "ui/StageView.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"
#include "ui/stage/StagePicker2.h"

void LevelRatingRequest::DidTapStarButton(int starCount) {
    rating = starCount;
    UpdateStars();
}

// Star k sits at index k - 1 and is lit when the rating reaches k, so a rating of 3 lights the
// first three and leaves two plain. Empty slots are skipped.
void LevelRatingRequest::UpdateStars() {
    for (int k = 1; k <= 5; ++k) {
        engine::Button* b = stars[k - 1];
        if (!b) continue;
        if (auto* img = b->gameObject()->GetComponent<engine::Image>())
            img->sprite = rating >= k ? image1 : image0;
    }
}

void StarParty::OnEnable() {
    if (moveToGameView) {
        UIManager* ui = UIManager::instance;
        engine::GameObject* view = ui ? ui->gameViewObject() : nullptr;
        engine::Camera* cam = engine::Camera::main();
        // With any of these missing the object keeps its parent and place, but still plays below
        // if asked to.
        if (view && cam && rectTRN && ui->canvas) {
            transform()->SetParent(view->transform());
            transform()->SetLocalScale(engine::Vec3{1, 1, 1});
            const engine::Vec3 p = transform()->position();
            const engine::Vec3 vp = cam->WorldToViewportPoint(p);
            const engine::Vec2 size = ui->canvas->size();
            // Viewport coordinates run from 0 to 1, so taking away a half gives an offset from the
            // canvas's centre: 0.75 across a canvas 1000 wide becomes 250.
            rectTRN->anchoredPosition =
                engine::Vec2{(vp.x - 0.5f) * size.x, (vp.y - 0.5f) * size.y};
        }
    }
    if (playOnEnable) Show();
}

LevelCompleteView::~LevelCompleteView() {
    instance.Release(this);
}

void LevelCompleteView::Awake() {
    instance.Claim(this);
    ViewScript::Awake();
}

namespace {

// `key`'s text in the player's language with {0} and {1} filled in.
std::string Filled(const std::string& key, const std::string& a, const std::string& b = "") {
    std::string s = LocalizationManager::GetLocalizedValue(key, key);
    // Only the first occurrence of each placeholder is replaced; a text without one is left as it
    // is.
    if (const auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, a);
    if (const auto at = s.find("{1}"); at != std::string::npos) s.replace(at, 3, b);
    return s;
}

}  // namespace

// Returns the id of the stage to offer, or 0 for none, and writes the caption on the way. A stage
// just opened comes first; if its id finds no stage, the search goes on as if none had opened.
int LevelCompleteView::OfferStage(int level_id, int openedStage) {
    PlayFront* db = PlayFront::instance.Need();
    if (!db) return 0;
    auto title = [&](const Stage& s) {
        return LocalizationManager::GetLocalizedValue(s.title, s.title);
    };
    if (openedStage > 0)
        if (const auto stage = db->GetStageForID(openedStage)) {
            if (stageTitle) stageTitle->text = Filled("{0} is open!", title(*stage));
            return stage->id;
        }
    // After the last level of a stage: the next stage, open or not.
    const auto level = db->GetLevelForID(level_id);
    if (!level) return 0;
    const std::vector<Level> levels = db->GetStageLevels(level->stage_id);
    if (levels.empty() || levels.back().id != level_id) return 0;
    for (const Stage& stage : db->GetStages()) {
        // Takes the first stage in list order with a larger id, so the list has to be in ascending
        // order for this to be the next one.
        if (stage.id <= level->stage_id) continue;
        // The offer stands without a caption label; only the text is skipped.
        if (!stageTitle) return stage.id;
        stageTitle->text = db->IsStageLocked(stage.id)
                               ? Filled("{0} opens at {1} solved levels", title(stage),
                                        std::to_string(stage.required_score_to_unlock))
                               : Filled("Next stage: {0}", title(stage));
        return stage.id;
    }
    return 0;
}

void LevelCompleteView::GoToOfferedStage() {
    if (offeredStage_ <= 0) return;
    // The picker gets its stage before the state changes, so the value is already there when the
    // stage view takes over.
    if (StageView::instance && StageView::instance->stagePicker)
        StageView::instance->stagePicker->focusStage = offeredStage_;
    Hide();
    UIManager::StateDidChange_(GameState::stageView);
}

void LevelCompleteView::Show(int level_id, int nextStageIndex, int solvedLevels) {
    (void)solvedLevels;
    PlayFront* play = PlayFront::instance.Need();
    offeredStage_ = OfferStage(level_id, nextStageIndex);
    if (stageObject) stageObject->SetActive(offeredStage_ > 0);
    const int next = play ? play->FindNextLevelIDInStage(level_id) : 0;
    if (continueButton) {
        continueButton->gameObject()->SetActive(next > 0);
        // Stays off until DelayedAppearance ends, about a second from now.
        continueButton->interactable = false;
    }
    // Without a level to go on to, home and restart share the row.
    auto place = [](engine::Button* b, float x) {
        if (b) b->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition.x = x;
    };
    place(homeButton, next > 0 ? -330.0f : -110.0f);
    place(restartButton, next > 0 ? -150.0f : 110.0f);
    // The middle of the panel holds the level's stars; a level without any would leave a
    // hole there, so the panel closes up around its title and buttons instead.
    if (auto* panel = topImage ? topImage->transform()->parent() : nullptr)
        if (auto* r = panel->gameObject()->GetComponent<engine::RectTransform>()) {
            const bool stars = play && play->StarsAvailable() > 0;
            // The height is set afresh before the stage block is added, so repeated calls don't
            // make the panel grow.
            r->sizeDelta.y = stars ? kPanelHeight : kPanelHeightNoStars;
            if (offeredStage_ > 0)
                r->sizeDelta.y += stars ? kStageBlockHeight : kStageBlockHeightNoStars;
        }
    // The row of stars stays midway between the caption and what is below it.
    if (auto* row = container ? container->GetComponentInChildren<PanelStarsScript>(true) : nullptr)
        if (auto* r = row->gameObject()->GetComponent<engine::RectTransform>())
            r->anchoredPosition.y = offeredStage_ > 0 ? kStarsYWithStage : kStarsY;
    if (levelText && play) levelText->text = play->LevelName();
    if (levelRatingRequest) levelRatingRequest->gameObject()->SetActive(false);
    const int number = play ? play->CurrentLevelPlay() : 0;
    // Asks after play 5, 10, 15 and so on. The lower bound matters because 0 % 5 is also 0, and 0
    // is what a missing PlayFront gives.
    if (number >= 1 && number % 5 == 0) StartSequence("Rating", RatingSequence());
    StartSequence("Appear", DelayedAppearance());
}

engine::Sequence LevelCompleteView::RatingSequence() {
    co_await engine::Seconds(1);
    // Looked up after the wait, so no pointer is held across it.
    PlayFront* play = PlayFront::instance.Need();
    RatingPrompt::Request(play ? play->GetNumberOfSolvedLevels() : 0);
}

engine::Sequence LevelCompleteView::DelayedAppearance() {
    co_await engine::Seconds(0.8f);
    ViewScript::Show();
    // Starts the clock for Update's entrance animation; a negative value means no animation.
    shownAt_ = engine::Time::time();
    if (PlayFront* play = PlayFront::instance.Need(); play && container)
        if (auto* stars = container->GetComponentInChildren<PanelStarsScript>(true))
            stars->Begin(play->LastSolveStars(), play->StarsAvailable());
    co_await engine::Seconds(0.2f);
    if (GameSettings::soundOn && completeSound) {
        completeSound->Stop();
        completeSound->Play();
    }
    if (GameSettings::musicOn) {
        if (musicSource) musicSource->Stop();
        engine::Audio::backend().StopMusic();
    }
    if (continueButton) continueButton->interactable = true;
}

void LevelCompleteView::Hide() {
    // Must be stopped here: a Hide during the first 0.8 seconds would otherwise be followed by the
    // panel showing itself.
    StopSequence("Appear");
    shownAt_ = -1;
    ViewScript::Hide();
}

void LevelCompleteView::Update() {
    if (!isShown() || shownAt_ < 0 || !container) return;
    // A short pop as the panel comes in.
    const float t = std::min(1.0f, (engine::Time::time() - shownAt_) / 0.25f);
    // Grows from 0.7, passes slightly over full size and settles at 1: t = 0.5 gives 0.975, t =
    // 0.8 about 1.017. The sine term makes the overshoot and is practically zero at both ends.
    const float s = 0.7f + 0.3f * (1 - (1 - t) * (1 - t)) + 0.05f * std::sin(t * 3.14159f);
    container->transform()->SetLocalScale(engine::Vec3{s, s, 1});
    if (group) group->alpha = t;
}
