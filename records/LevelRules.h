#pragma once
// What a level made in the editor may hold: the kinds a player can place, how many, where, and
// the sizes each kind may be stretched to. The editor's handles stop at these limits, and a
// level that arrives from outside (a share code) is refused when it breaks any of them.
//
// Narrower than RecordLimits, which bounds what any stored record may hold: these are the
// levels that play well and fit the screen.
#include <string>

#include "records/LevelData.h"

struct LevelRules {
    static constexpr int maxBalls = 6;
    static constexpr int maxObstacles = 48;
    // The playing field a placed thing's centre may lie in, world units. Above maxY the
    // interface covers the field on the tallest screens; below minY nothing is seen.
    static constexpr float minX = 0.5f;
    static constexpr float maxX = GameGlobals::fieldWidth - 0.5f;
    static constexpr float minY = 2.0f;
    static constexpr float maxY = 62.0f;
    static constexpr float maxRotation = 360.0f;
    // A ball starting this close to a basket (its clearing and the cup's rim) would be home
    // before the player did anything.
    static constexpr float minBallToBasket = 6.0f;
    // A proof longer than this many recorded steps (all sections) is no level a player solves
    // by hand: about a quarter of an hour of play.
    static constexpr int maxProofSteps = 45000;
    static constexpr int maxProofDragPoints = 20000;
    // Switches and gates are linked by a channel, a whole number kept in `height`.
    static constexpr int channels = 4;

    // Size ranges of a kind; min == max means the kind has no such size to stretch.
    struct Range {
        float min = 0;
        float max = 0;
        bool Stretches() const { return max > min; }
        bool Holds(float v) const { return v >= min && v <= max; }
    };
    struct Kind {
        bool placeable = false;
        Range length;
        Range radius;
    };
    // The facts of one obstacle kind; an unknown kind is not placeable.
    static Kind KindOf(ObstacleType type);

    // True when the level keeps every rule (balls, obstacles, the sand grid and, when
    // proofRequired, a proof within its bounds). Otherwise false with *why naming the first
    // rule broken ("obstacle 3: length 50 outside 1 to 44").
    static bool Check(const LevelData& level, bool proofRequired, std::string* why);
    // The first ball that starts within minBallToBasket of a basket, or -1.
    static int BallStartingInABasket(const LevelData& level);
    static bool InsideField(engine::Vec2 p) {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
};
