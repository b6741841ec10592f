#pragma once
// MyAds: the house-advert card. The screens show it in the middle of the main screen
// (back button), slide it in at the right edge after a moment (home button) and hide it
// (stage button, level cells). It never stays over play or the settings panel: entering a
// level or opening settings hides it, and it goes away by itself after a while. Tapping a card
// that promotes a locked stage opens the stage screen.
#include "ads/HousePromo.h"
#include "ads/ShellSeams.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace engine {
class Image;
class Text;
class CanvasGroup;
}  // namespace engine

namespace ads {

class MyAds : public engine::Behaviour, public CrossPromotion {
  public:
    using Placement = CrossPromotion::Placement;
    static constexpr Placement _SHOW_MIDLE_MAIN = Placement::_SHOW_MIDLE_MAIN;
    static constexpr Placement _SHOW_MIDLE_RIGHT = Placement::_SHOW_MIDLE_RIGHT;
    static inline engine::Current<MyAds> instance;
    ~MyAds() override;

    static MyAds* Build(engine::Scene& s, engine::GameObject* canvasRoot);

    float showDelaySeconds = 1.0f;
    float autoHideSeconds = 8.0f;

    void Show(Placement placement) override;
    void ShowDelay(Placement placement) override;
    void HideAll() override;
    bool showing() const;
    Placement placement = _SHOW_MIDLE_MAIN;
    Promo promo;

    struct Card {
        engine::GameObject* root = nullptr;
        engine::CanvasGroup* group = nullptr;
        engine::Image* tile = nullptr;
        engine::Image* picture = nullptr;
        engine::GameObject* mark = nullptr;
        engine::Text* headline = nullptr;
        engine::Text* line = nullptr;
    };
    Card main, right;

    void Awake() override;
    void Update() override;

  private:
    void Tapped();
    void Fill(Card& card, const Promo& p);
    engine::Sequence Appear(Placement placement, float delay);
};

}  // namespace ads
