#pragma once
// Decides what play says when a level stops going anywhere. A level is lost only when a ball
// lies in a basket of another colour or has fallen out of the field: nothing but undo or a
// restart mends that, and the "try again" prompt says so. Balls at rest short of home are not
// lost (the player may dig them free); after a long calm they get a softer nudge, and never
// while a ball still waits in its start hole, since that one the player simply has not dug
// for yet. Either shows only after its situation has held with no finger down and nothing
// moving; a finger on the field takes it away.
class LostLevelWatch {
  public:
    enum class Prompt { none, lost, stuck };
    // Seconds of calm before each: short for a lost level (the player sees what happened),
    // long for the nudge (the player may be thinking about the next stroke).
    static constexpr float kLostGrace = 1.5f;
    static constexpr float kStuckGrace = 10.0f;

    struct Situation {
        bool playing = false;  // the game view, no replay or recording, level not complete
        bool fingerDown = false;
        bool somethingMoves = false;   // a ball rolls, an obstacle moves or a bomb is armed
        bool wrongBasket = false;      // a ball rests in a basket of another colour
        bool ballOffField = false;     // a ball has left the field
        bool ballShortOfHome = false;  // a ball rests on the field, not in a basket
        bool ballInStartHole = false;  // a ball not home has not yet left its start hole
    };

    // Advances by `dt` seconds; returns true when the prompt changed.
    bool Step(const Situation& s, float dt);
    void Reset();
    Prompt prompt() const { return prompt_; }
    bool showing() const { return prompt_ != Prompt::none; }
    float calmSeconds() const { return calm_; }

  private:
    static Prompt Due(const Situation& s);
    float calm_ = 0;
    Prompt prompt_ = Prompt::none;
};
