#pragma once
// The level-complete panel: it appears 0.8 s after the solve, plays the completion sound 0.2 s
// later and stops the music; it offers home, restart, and continue when a next level exists;
// every fifth running level it asks for an app rating.
#include "engine/core/Current.h"
#include "engine/render/Render.h"
#include "ui/ViewScript.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// Five rating stars the panel carries, kept switched off.
class LevelRatingRequest : public engine::Behaviour {
  public:
    engine::Button* stars[5] = {};
    engine::TexturePtr image0, image1;  // empty and filled star
    int level_id = 0;
    int rating = 1;

    void Setup(int levelId) { level_id = levelId; }
    void DidTapStarButton(int starCount);
    void UpdateStars();
    int GetRating() { return 0; }
    void DidTapFeedbackButton() {}
};

// A celebration that can place itself on the game view when it becomes active.
class StarParty : public engine::Behaviour {
  public:
    int amount = 20;
    float maxSpeed = 1;
    engine::RectTransform* rectTRN = nullptr;
    bool moveToGameView = false;
    bool playOnEnable = false;

    void OnEnable() override;
    void Show() {}
};

class LevelCompleteView : public ViewScript {
  public:
    static inline engine::Current<LevelCompleteView> instance;
    ~LevelCompleteView() override;

    static constexpr float kPanelHeight = 780;         // with the row of stars
    static constexpr float kPanelHeightNoStars = 620;  // a level without stars
    // Added while a stage is offered: room for the block between the stars (or the caption)
    // and the buttons.
    static constexpr float kStageBlockHeight = 300;
    static constexpr float kStageBlockHeightNoStars = 180;
    // The row of stars from the panel's centre, without and with the stage block.
    static constexpr float kStarsY = -55;
    static constexpr float kStarsYWithStage = 30;
    engine::Button* continueButton = nullptr;
    engine::Button* homeButton = nullptr;
    engine::Button* restartButton = nullptr;
    // The block about stages: a stage the solve opened, or after the last level of a stage the
    // next one (open, or what opens it), with a button to that stage's card.
    engine::GameObject* stageObject = nullptr;
    engine::Button* stageButton = nullptr;
    engine::Text* stageTitle = nullptr;
    engine::Text* stageText = nullptr;
    engine::Image* stageImage = nullptr;
    engine::Image* topImage = nullptr;
    engine::Text* levelText = nullptr;
    LevelRatingRequest* levelRatingRequest = nullptr;
    engine::AudioSource* completeSound = nullptr;
    engine::AudioSource* musicSource = nullptr;
    engine::AudioSource* confettiSource = nullptr;
    engine::CanvasGroup* group = nullptr;  // the pop-in of the panel

    // `nextStageIndex`: the id of a stage the solve opened, or 0.
    void Show(int level_id, int nextStageIndex, int solvedLevels);
    // The stage the block offers (0: the block is off), and the button's way there.
    int offeredStage() const { return offeredStage_; }
    void GoToOfferedStage();
    void Hide() override;
    void Awake() override;
    void Update() override;

  private:
    using ViewScript::Show;
    engine::Sequence DelayedAppearance();
    engine::Sequence RatingSequence();
    // Fills the stage block for a solve of `level_id`; the id of the stage offered, or 0.
    int OfferStage(int level_id, int openedStage);
    float shownAt_ = -1;
    int offeredStage_ = 0;
};
