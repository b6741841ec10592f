#pragma once
// The screens' side of play aids: the undo button of the heads-up display (with the undos
// left), the "try again" prompt of a lost level and the nudge of a stuck one, and the stars of the
// level-complete panel filling in one after another.
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "game/LostLevelWatch.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine
class UIManager;

// Keeps the undo button in step with the game: shown in free play, faded when there is
// nothing to undo or no undo left, the badge counting what is left. It sits on the button's
// parent, which stays active while the button is hidden during a replay.
class UndoButtonScript : public engine::Behaviour {
  public:
    engine::Button* button = nullptr;
    engine::Text* badge = nullptr;
    void Update() override;
};

// Two cards just above the baskets' row: "TRY AGAIN?" for a lost level, and the softer
// "Stuck? Undo or restart" for balls at rest short of home, each with restart and undo. The
// card slides in, and a finger on the field takes it away.
class LostPromptView : public engine::Behaviour {
  public:
    static inline engine::Current<LostPromptView> instance;
    ~LostPromptView() override;
    struct Card {
        engine::GameObject* card = nullptr;
        engine::CanvasGroup* group = nullptr;
        engine::Button* undoButton = nullptr;
        float y = 0;  // the card's centre above the bottom of play
    };
    Card lost, stuck;
    void SetPrompt(LostLevelWatch::Prompt prompt);
    LostLevelWatch::Prompt prompt() const { return prompt_; }
    bool visible() const { return prompt_ != LostLevelWatch::Prompt::none; }
    void Awake() override;
    void Update() override;

  private:
    void Slide(Card& c, bool shown, float t);
    LostLevelWatch::Prompt prompt_ = LostLevelWatch::Prompt::none;
    float changedAt_ = -10;
};

// The panel's star row: as many slots as the level has stars; the ones collected fill in one
// after another with a rising chime once the panel is up.
class PanelStarsScript : public engine::Behaviour {
  public:
    static constexpr float kFirstDelay = 0.4f;  // after the panel appears
    static constexpr float kBetween = 0.35f;
    std::vector<engine::Image*> slots;
    engine::AudioSource* sound = nullptr;
    std::vector<engine::AudioClipPtr> chimes;
    // Starts the row for a solve with `collected` of `available` stars.
    void Begin(int collected, int available);
    int filled() const { return filled_; }

  private:
    engine::Sequence FillIn(int collected);
    int filled_ = 0;
};

// Builds the three on the screens made by BuildScreens (call right after it).
void BuildPlayAidViews(engine::Scene& scene, UIManager& ui);
