#include "game/LostLevelWatch.h"

LostLevelWatch::Prompt LostLevelWatch::Due(const Situation& s) {
    if (s.wrongBasket || s.ballOffField) return Prompt::lost;
    if (s.ballShortOfHome && !s.ballInStartHole) return Prompt::stuck;
    return Prompt::none;
}

bool LostLevelWatch::Step(const Situation& s, float dt) {
    const Prompt was = prompt_;
    const Prompt due = s.playing ? Due(s) : Prompt::none;
    if (due == Prompt::none || s.fingerDown || s.somethingMoves) {
        calm_ = 0;
        // A finger on the field is the player trying again; leaving play takes it away too.
        if (due == Prompt::none || s.fingerDown) prompt_ = Prompt::none;
        return prompt_ != was;
    }
    calm_ += dt;
    // A lost level outranks the nudge; the nudge never stands in for it.
    if (prompt_ != Prompt::lost && calm_ >= (due == Prompt::lost ? kLostGrace : kStuckGrace))
        prompt_ = due;
    return prompt_ != was;
}

void LostLevelWatch::Reset() {
    calm_ = 0;
    prompt_ = Prompt::none;
}
