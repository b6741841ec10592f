#pragma once
// Decides when a level in play is lost as it stands: a ball lies in a basket of another
// colour, or every ball has come to rest (or left the field) short of home after a stroke set
// one rolling (balls resting where they started are waiting for the player, not lost). The prompt
// shows only after the situation has held, with no finger down and nothing moving, for a grace
// time; a finger on the field hides it again.
class LostLevelWatch {
  public:
    // Seconds of calm before the prompt: short when a ball is in a wrong basket (nothing can
    // mend that but undo or restart), longer when balls rest short of home (the player may be
    // thinking about the next stroke).
    static constexpr float kWrongBasketGrace = 1.5f;
    static constexpr float kRestingGrace = 3.0f;

    struct Situation {
        bool playing = false;  // the game view, no replay or recording, level not complete
        bool fingerDown = false;
        bool somethingMoves = false;  // a ball rolls, an obstacle moves or a bomb is armed
        bool wrongBasket = false;
        bool allBallsResting = false;       // every ball at rest or off the field, not all home
        bool ballMovedSinceStroke = false;  // a ball rolled after the last stroke began
    };

    // Advances by `dt` seconds; returns true when the prompt's visibility changed.
    bool Step(const Situation& s, float dt);
    void Reset();
    bool showing() const { return showing_; }
    float calmSeconds() const { return calm_; }

  private:
    float calm_ = 0;
    bool showing_ = false;
};
