#pragma once
// What the house adverts promote. We have no other products, so they show what the game
// itself offers: the next locked stage with the score that opens it, and the hint replay.
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Render.h"

namespace ads {

struct Promo {
    enum class Kind { LockedStage, HintReplay };
    Kind kind = Kind::HintReplay;
    std::string stageTitle;      // in the player's language
    int threshold = 0;           // solved levels that open the stage
    int score = 0;               // solved levels now
    engine::TexturePtr picture;  // the stage's illustration, or null
    engine::Color color{1.0f, 0.62f, 0.20f, 1};

    // One line for the banner; the two lines of a card.
    std::string Headline() const;
    std::string Line() const;
    std::string BannerText() const;
};

class HousePromo {
  public:
    // The first stage that is still locked, when the game knows one.
    static std::optional<Promo> LockedStage();
    static Promo HintReplay();
    // Turns by turn between the locked stage (when there is one) and the hint replay.
    static Promo Next();
    // True when the promoted stage has opened since the promotion was made: shown on, it
    // would tell the player something that is no longer so.
    static bool Outdated(const Promo& p);
    static int turn;
};

}  // namespace ads
