#pragma once
// InterMyAds: the house interstitial, full screen, with what the game itself offers (the next
// locked stage with the score that opens it, or the hint replay). It can be closed two seconds
// after it appeared; until then the close button counts down.
#include <functional>

#include "ads/HousePromo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace engine {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace ads {

class InterMyAds : public engine::Behaviour {
  public:
    static inline engine::Current<InterMyAds> instance;
    ~InterMyAds() override;

    static InterMyAds* Build(engine::Scene& s, engine::GameObject* canvasRoot);

    float closableAfter = 2.0f;  // seconds
    // Whether it can be shown now (it always has something to promote; not twice at once).
    bool CanShow() const;
    // Shows it; onClosed runs when the player closes it.
    void Show(std::function<void()> onClosed = nullptr);
    void Close();
    bool showing() const;
    bool closable() const;
    Promo promo;

    engine::GameObject* root = nullptr;
    engine::GameObject* card = nullptr;
    engine::Image* picture = nullptr;
    engine::Image* disc = nullptr;
    engine::Text* headline = nullptr;
    engine::Text* line = nullptr;
    engine::Text* progressText = nullptr;
    engine::GameObject* progress = nullptr;
    engine::RectTransform* progressFill = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* closeCaption = nullptr;
    engine::GameObject* closeIcon = nullptr;
    engine::Button* okButton = nullptr;

    void Awake() override;
    void Update() override;

  private:
    void Fill(const Promo& p);
    float shownAt_ = 0;
    std::function<void()> onClosed_;
};

}  // namespace ads
