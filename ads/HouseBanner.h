#pragma once
// The house banner: the strip in the banner's slot at the bottom of the screen (or of the
// column beside the field) when the SDK
// shows no banner there. It promotes the next locked stage or the hint replay, turn by turn.
#include "ads/HousePromo.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace ads {

class HouseBanner : public engine::Behaviour {
  public:
    static HouseBanner* Build(engine::Scene& s, engine::GameObject* canvasRoot);

    float turnSeconds = 12;  // real seconds per promotion
    engine::RectTransform* rect = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Image* picture = nullptr;
    engine::Image* pictureFrame = nullptr;
    engine::GameObject* mark = nullptr;  // the hint mark, when the hint replay is promoted
    engine::Text* text = nullptr;
    Promo promo;

    void SetShown(bool on);
    bool shown() const { return shown_; }
    // The slot in canvas units: `height` high (0 hides the strip), across the whole bottom
    // edge, or `width` wide in the bottom-right corner when width > 0.
    void SetSlot(float height, float width = 0);
    void ShowPromo(const Promo& p);

    void Update() override;

  private:
    bool shown_ = false;
    float nextTurn_ = 0;
};

}  // namespace ads
