#pragma once
// MyRate: the rating prompt, a small panel with five stars that the level-complete screen asks
// for on every fifth running level. The answer stays in the preferences store: once the player
// has rated, or said "not now" twice, it does not ask again, and after a "not now" it keeps
// quiet for the next kQuietLevels levels the player solves. It counts solves, not running
// numbers: a player may open levels far apart, and one solve must not count as thirty. Nor does
// it ask a player who has solved only one level: the first completion is too soon to judge.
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
    // The number of solved levels from which it may ask again after a "not now".
    static constexpr const char* kQuietUntilKey = "MyRate_quietUntilSolved";
    static constexpr int kQuietLevels = 20;
    // It asks once the player has solved more than this many levels.
    static constexpr int kFirstSolves = 1;
    static inline engine::Current<MyRate> instance;
    ~MyRate() override;

    static MyRate* Build(engine::Scene& s, engine::GameObject* canvasRoot);

    // Whether a player who has solved `solvedLevels` levels may be asked now.
    static bool WillAsk(int solvedLevels);
    // Shows the prompt unless it is too soon or the player has answered for good or lately;
    // true when shown.
    bool Ask(int solvedLevels);
    void Show(int solvedLevels) override { Ask(solvedLevels); }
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
    int askedAt = 0;  // the number of solved levels it was last shown at

    void Awake() override;

  private:
    void UpdateStars();
    engine::Sequence ThankAndHide();
};

}  // namespace ads
