#pragma once
// The screen manager: the one screen state of the process, the transitions between states with
// what each shows, hides, pauses and builds, the back path, the hint counter, the toast and
// the layout of the canvas on every screen shape.
//
// It lives on the canvas object ("Game Manager/UI Manager"); the views are below it.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "game/ScreenHost.h"

namespace engine {
class AudioSource;
class Canvas;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class UIManager : public engine::Behaviour, public ScreenHost {
  public:
    static inline engine::Current<UIManager> instance;
    static GameState state_;
    ~UIManager() override;

    GameState backState = GameState::mainView;
    // Seconds after completion before play goes on by itself; 0 waits for the player's tap.
    float autoContinueSeconds = 0;
    // Hint counter text as last shown ("AD" when no hint is left).
    std::string solutionsText;
    bool solutionsTextRed = false;
    // Set when the back key is pressed on the title screen: the program ends.
    bool quitRequested = false;
    // Called whenever the state changed.
    std::function<void(GameState)> onStateChanged;

    // ---- set up by the scene ----
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* canvasTransform = nullptr;
    // The portrait column the screens are laid out in (the field's width on wide screens).
    engine::RectTransform* column = nullptr;
    engine::GameObject* gameViewObj = nullptr;
    engine::Text* solutionsLabel = nullptr;
    engine::GameObject* IconVideoRW = nullptr;
    engine::GameObject* levelEditorView = nullptr;
    engine::GameObject* toast = nullptr;
    engine::Text* toastLabel = nullptr;
    engine::AudioSource* clickSource = nullptr;

    static void StateDidChange_(GameState newState);
    static const char* StateName(GameState s);
    GameState state() const override { return state_; }
    void StateDidChange(GameState newState) override { StateDidChange_(newState); }
    void LevelCompleted(int level_id, bool firstTime) override;
    void UpdateSolutions(int solutions) override;
    void ShowToast(const std::string& text, float seconds) override;
    bool IsSkipButtonShowing() const override;
    void HideSkipButton() override;
    void HideLevelPlate(float duration) override;
    void SetLevelEditorVisible(bool on) override;
    void SetLostPrompt(LostLevelWatch::Prompt prompt) override;
    void StarTaken(engine::Vec3 world) override;
    bool CardHoldsTheField() const override;
    engine::GameObject* gameViewObject() override { return gameViewObj; }

    void NextLevelTapped();
    void BackButtonTapped();
    void LevelCellTapped(int level_id);
    void AllLevelsSolved();
    // Leaves an overlay (settings) for the state it was opened over, without running that
    // state's entry actions again: play goes on where it was.
    void ReturnTo(GameState under);
    // The phone's back key: the back path of the view in front.
    void BackKeyPressed();
    void PlayClick();

    std::string toastText;
    float toastUntil = 0;

    void Awake() override;
    void Update() override;

    // Canvas scale and column for a screen of w x h pixels: the canvas is scaled by the
    // limiting dimension of the 1080 x 1920 reference, the column is at most 9:16.
    static float CanvasMatchFor(int w, int h);

  private:
    engine::Sequence AutoContinue(float seconds);
    void ApplyLayout();
};
