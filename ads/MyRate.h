#pragma once
// MyRate: the rating prompt, a small panel with five stars that the level-complete screen asks
// for on every fifth running level. The answer stays in the preferences store: once the player
// has rated, or said "not now" twice, it does not ask again, and after a "not now" it keeps
// quiet for the next kQuietLevels running levels.
#include "ads/ShellSeams.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ads {
namespace art {
class StarShape;
}

class MyRate : public engine::Behaviour, public RatingPrompt {
  public:
    static constexpr const char* kRatingKey = "MyRate_rating";      // 0: not rated, else 1-5
    static constexpr const char* kDeclinesKey = "MyRate_declines";  // "not now" answers
    static constexpr int kMaxDeclines = 2;
    // The first running level it may ask at again after a "not now".
    static constexpr const char* kQuietUntilKey = "MyRate_quietUntil";
    static constexpr int kQuietLevels = 20;
    static inline engine::Current<MyRate> instance;
    ~MyRate() override;

    static MyRate* Build(engine::Scene& s, engine::GameObject* canvasRoot);

    // Whether the player may still be asked at running level `runningLevel`.
    static bool WillAsk(int runningLevel);
    // Shows the prompt unless the player has answered for good or lately; true when shown.
    bool Ask(int runningLevel);
    void Show(int runningLevel) override { Ask(runningLevel); }
    void DidTapStarButton(int stars);
    void NotNow();
    bool showing() const;
    int rating = 0;  // stars shown filled

    engine::GameObject* root = nullptr;
    engine::Text* title = nullptr;
    engine::Text* body = nullptr;
    art::StarShape* stars[5] = {};
    engine::Button* starButtons[5] = {};
    engine::Button* notNowButton = nullptr;
    int timesShown = 0;
    int askedAt = 0;  // the running level it was last shown for

    void Awake() override;

  private:
    void UpdateStars();
    engine::Sequence ThankAndHide();
};

}  // namespace ads
