#pragma once
// What the game manager needs of the screens and of the publisher shell. The screen manager
// (ui/) and the advertising front (ads/) implement these; tests use small fakes.
#include <functional>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/GameObject.h"
#include "game/GameState.h"
#include "game/LostLevelWatch.h"

class ScreenHost {
  public:
    virtual ~ScreenHost() = default;
    static inline engine::Current<ScreenHost> instance;
    virtual GameState state() const = 0;
    virtual void StateDidChange(GameState newState) = 0;
    virtual void LevelCompleted(int level_id, bool firstTime) = 0;
    virtual void UpdateSolutions(int solutions) = 0;
    // The game view's skip button and level plate.
    virtual bool IsSkipButtonShowing() const { return false; }
    virtual void HideSkipButton() {}
    virtual void HideLevelPlate(float /*duration*/) {}
    virtual void SetLevelEditorVisible(bool /*on*/) {}
    // A short message that hides itself.
    virtual void ShowToast(const std::string& /*text*/, float /*seconds*/) {}
    // The game screen's rectangle, for effects placed in interface coordinates (may be null).
    virtual engine::GameObject* gameViewObject() { return nullptr; }
    // The "try again" prompt of a lost level, the nudge of a stuck one, or neither.
    virtual void SetLostPrompt(LostLevelWatch::Prompt /*prompt*/) {}
    // A ball took the star at `world`: it flies to the star counter.
    virtual void StarTaken(engine::Vec3 /*world*/) {}
    // Whether a card stands in front of the field (the introduction of a new kind): a finger
    // that comes down while it shows never digs.
    virtual bool CardHoldsTheField() const { return false; }
};

class AdsHost {
  public:
    virtual ~AdsHost() = default;
    static inline engine::Current<AdsHost> instance;
    // Shows a rewarded video; calls onWatched (at the end of a frame) only when it was watched.
    virtual void ShowVideo(std::function<void()> onWatched) = 0;
};
