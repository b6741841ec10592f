/*
 * Decides whether a level keeps the editor's limits, stopping at the first rule broken. Check runs
 * from cheap counts to positions, then ball-to-basket distances, obstacles and finally the proof.
 * Each helper returns true or passes its message through Fail, so the text in *why belongs to the
 * rule that ended the check. KindOf is the table of sizes the obstacle checks draw on.
 */
#include "records/LevelRules.h"

#include <cmath>
#include <sstream>

namespace {

// Returns false so that a caller can report and leave in one statement; a null `why` just drops
// the text.
bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

std::string Where(engine::Vec2 p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// The field's edges count as inside, so (0.5, 2) passes. A NaN coordinate fails, since every
// comparison with it is false.
bool CheckPosition(engine::Vec2 p, const std::string& what, std::string* why) {
    if (LevelRules::InsideField(p)) return true;
    return Fail(why, what + " at " + Where(p) + " lies outside the field");
}

bool CheckRange(float v, LevelRules::Range r, const std::string& what, std::string* why) {
    // A kind without the size may carry any sane value: it is stored and never read.
    if (!r.Stretches() || r.Holds(v)) return true;
    std::ostringstream out;
    out << what << " " << v << " outside " << r.min << " to " << r.max;
    return Fail(why, out.str());
}

bool CheckObstacle(const Obstacle& o, size_t index, std::string* why) {
    const std::string what = "obstacle " + std::to_string(index);
    const LevelRules::Kind kind = LevelRules::KindOf(o.type);
    if (!kind.placeable)
        return Fail(
            why, what + ": kind " + std::to_string(static_cast<int>(o.type)) + " cannot be placed");
    if (!CheckPosition(o.pos, what, why)) return false;
    // Written as a negated "within" test so that NaN is refused too; `fabs(...) > maxRotation`
    // would let it through.
    if (!(std::fabs(o.rotation) <= LevelRules::maxRotation))
        return Fail(why, what + ": rotation out of range");
    const bool linked = o.type == ObstacleType::Switch || o.type == ObstacleType::Gate;
    // The channel is a float that must be whole: 0, 1, 2 and 3 pass, while 1.5 fails because its
    // floor is 1.
    if (linked &&
        !(o.height >= 0 && o.height < LevelRules::channels && o.height == std::floor(o.height)))
        return Fail(why, what + ": no channel " + std::to_string(o.height));
    if (!linked && !(std::fabs(o.height) <= GameGlobals::fieldHeight))
        return Fail(why, what + ": height out of range");
    // A bad length ends the expression, so the radius check cannot overwrite its message.
    return CheckRange(o.length, kind.length, what + ": length", why) &&
           CheckRange(o.radius, kind.radius, what + ": radius", why);
}

bool CheckProof(const Solution& proof, std::string* why) {
    if (proof.sectionList.empty()) return Fail(why, "the level has no proof");
    // The limits hold for the sum over all sections: two sections of 25000 frames each make 50000
    // steps and are refused, though either alone would pass.
    long steps = 0, points = 0;
    for (const SolutionSection& section : proof.sectionList) {
        steps += static_cast<long>(section.playbackFrames.size());
        points += static_cast<long>(section.dragList.size());
    }
    if (steps > LevelRules::maxProofSteps) return Fail(why, "the proof is too long");
    if (points > LevelRules::maxProofDragPoints) return Fail(why, "the proof digs too far");
    return true;
}

}  // namespace

// An empty range means CheckRange accepts whatever size is stored. CutHole is the one kind with a
// radius range, and its length may be 0.
LevelRules::Kind LevelRules::KindOf(ObstacleType type) {
    constexpr Range kNone{};
    switch (type) {
        case ObstacleType::Wall:
            return {true, {1.0f, 44.0f}, kNone};
        case ObstacleType::Box:
            return {true, {2.0f, 10.0f}, kNone};
        case ObstacleType::Board:
            return {true, {2.0f, 24.0f}, kNone};
        case ObstacleType::Trapdoor:
            return {true, {2.0f, 16.0f}, kNone};
        case ObstacleType::CutHole:
            return {true, {0.0f, 40.0f}, {1.0f, 5.0f}};
        case ObstacleType::Spike:
            return {true, {2.0f, 30.0f}, kNone};
        case ObstacleType::Switch:
            return {true, {4.0f, 10.0f}, kNone};
        case ObstacleType::Gate:
            return {true, {4.0f, 16.0f}, kNone};
        case ObstacleType::IronBall:
        case ObstacleType::Peg:
        case ObstacleType::Bomb:
        case ObstacleType::Star:
            return {true, kNone, kNone};
        default:
            // The title screen's button and words, and anything unknown.
            return {};
    }
}

// Every ball is measured against every basket, its own and those of other colours. A start at (10,
// 10) and a basket at (13, 14) are 5 apart, which is too close; exactly 6 is allowed. The result
// is the ball's index, not the basket's.
int LevelRules::BallStartingInABasket(const LevelData& level) {
    for (size_t i = 0; i < level.ballItems.size(); ++i)
        for (const BallItem& other : level.ballItems)
            if (engine::Distance(level.ballItems[i].startPos, other.basketPos) < minBallToBasket)
                return static_cast<int>(i);
    return -1;
}

bool LevelRules::Check(const LevelData& level, bool proofRequired, std::string* why) {
    if (level.ballItems.empty()) return Fail(why, "the level has no ball");
    // With the count capped first, the pairwise distance check below compares at most 6 x 6 pairs.
    if (level.ballItems.size() > static_cast<size_t>(maxBalls))
        return Fail(why, "more than " + std::to_string(maxBalls) + " balls");
    if (level.obstacles.size() > static_cast<size_t>(maxObstacles))
        return Fail(why, "more than " + std::to_string(maxObstacles) + " obstacles");
    constexpr size_t kCells = GameGlobals::soilColumns * GameGlobals::soilRows;
    if (level.soilItems.size() != kCells)
        return Fail(why, "the sand grid has " + std::to_string(level.soilItems.size()) +
                             " cells, not " + std::to_string(kCells));
    for (size_t i = 0; i < level.ballItems.size(); ++i) {
        const BallItem& b = level.ballItems[i];
        const std::string what = "ball " + std::to_string(i);
        if (!CheckPosition(b.startPos, what, why) ||
            !CheckPosition(b.basketPos, what + "'s basket", why))
            return false;
    }
    if (const int ball = BallStartingInABasket(level); ball >= 0)
        return Fail(why, "ball " + std::to_string(ball) + " starts in a basket");
    for (size_t i = 0; i < level.obstacles.size(); ++i)
        if (!CheckObstacle(level.obstacles[i], i, why)) return false;
    // When no proof is required, a recorded solution is not looked at, whatever its length.
    return !proofRequired || CheckProof(level.solution, why);
}
