#pragma once
// What the screens ask of the publisher shell: analytics (game/Analytics.h), the rating prompt,
// the house adverts and the advertising front. Each is an interface whose instance the shell sets
// when it starts; until then (and in tests) every call is a quiet no-op, since the game relies on
// no result of these calls.
#include <functional>
#include <string>

#include "engine/core/Current.h"
#include "game/Analytics.h"

// The app-rating prompt; the level-complete panel asks for it now and then.
class RatingPrompt {
  public:
    virtual ~RatingPrompt() = default;
    static inline engine::Current<RatingPrompt> instance;
    // Asked after a solve, with the number of levels the player has now solved; the prompt
    // decides whether to show.
    virtual void Show(int solvedLevels) = 0;
    // Shows the prompt when a shell is installed.
    static void Request(int solvedLevels) {
        if (instance) instance->Show(solvedLevels);
    }
};

// The house-advert panel (cross-promotion), at one of its placements.
class CrossPromotion {
  public:
    enum class Placement { _SHOW_MIDLE_RIGHT, _SHOW_MIDLE_MAIN };
    virtual ~CrossPromotion() = default;
    static inline engine::Current<CrossPromotion> instance;
    virtual void ShowDelay(Placement) {}
    virtual void Show(Placement) {}
    virtual void HideAll() {}

    static void RequestShowDelay(Placement p) {
        if (instance) instance->ShowDelay(p);
    }
    static void RequestShow(Placement p) {
        if (instance) instance->Show(p);
    }
    static void RequestHideAll() {
        if (instance) instance->HideAll();
    }
};

// The advertising front's interstitial.
class InterstitialFront {
  public:
    virtual ~InterstitialFront() = default;
    static inline engine::Current<InterstitialFront> instance;
    virtual void ShowInterstitial() = 0;
    static void Request() {
        if (instance) instance->ShowInterstitial();
    }
};
