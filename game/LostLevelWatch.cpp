#include "game/LostLevelWatch.h"

bool LostLevelWatch::Step(const Situation& s, float dt) {
    const bool wasShowing = showing_;
    const bool lost = s.wrongBasket || (s.ballMovedSinceStroke && s.allBallsResting);
    if (!s.playing || !lost || s.fingerDown || s.somethingMoves) {
        calm_ = 0;
        // A finger on the field is the player trying again; leaving play takes it away too.
        if (!s.playing || s.fingerDown || !lost) showing_ = false;
        return showing_ != wasShowing;
    }
    calm_ += dt;
    if (!showing_ && calm_ >= (s.wrongBasket ? kWrongBasketGrace : kRestingGrace)) showing_ = true;
    return showing_ != wasShowing;
}

void LostLevelWatch::Reset() {
    calm_ = 0;
    showing_ = false;
}
