#pragma once
// The level description: balls with their baskets, obstacles, the sand grid and the recorded
// solution. World units, x to the right and y up; angles in degrees, counter-clockwise.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "records/GameGlobals.h"
#include "records/Solution.h"

// One ball and the basket it belongs in.
struct BallItem {
    // A ball counts as delivered only in a basket of its own colour. Stored as its integer value.
    enum class BallColor : std::int32_t { Green = 0, Yellow = 1, Blue = 2 };
    static constexpr int kBallColorCount = 3;

    BallColor ballColor = BallColor::Green;
    engine::Vec2 startPos;   // where the ball is placed when the level is built
    engine::Vec2 basketPos;  // where its basket is placed

    bool operator==(const BallItem&) const = default;
};

// Kinds of obstacle; each is built from the template named by ObstacleTemplateName.
// Stored as its integer value. Also reachable as LevelData::ObstacleType.
enum class ObstacleType : std::int32_t {
    Wall = 0,
    Box = 1,
    IronBall = 2,
    Board = 3,
    Trapdoor = 4,
    Peg = 5,
    CutHole = 6,
    Bomb = 7,
    Star = 8,
    HeavyButton = 9,
    Logo_zan = 10,
    Logo_dor = 11,
    Spike = 12,   // a fixed strip of steel teeth: a ball that touches it pops
    Switch = 13,  // a plate a ball or a falling obstacle presses: opens the gates of its channel
    Gate = 14,    // a bar across the way until a switch of its channel is pressed
};
inline constexpr int kObstacleTypeCount = 15;

// Template name of a kind, spelled as the enumerator ("Logo_zan" for 10); "" for a value
// outside the enumeration.
std::string_view ObstacleTemplateName(ObstacleType type);

struct Obstacle {
    ObstacleType type = ObstacleType::Wall;
    engine::Vec2 pos{20.0f, 20.0f};  // centre
    float height = 0.0f;             // switches and gates: the channel that links them
    float length = 6.0f;             // size along the long axis
    float rotation = 0.0f;           // degrees
    float radius = 3.0f;

    bool operator==(const Obstacle&) const = default;
};

struct LevelData {
    using ObstacleType = ::ObstacleType;

    std::vector<BallItem> ballItems;  // a ball's index is its position here
    std::vector<Obstacle> obstacles;  // an obstacle's index is its position here
    // soilColumns x soilRows cells, bottom row first, each row left to right: the cell of
    // column c and row r is at c + r * soilColumns; true means sand.
    std::vector<bool> soilItems = DefaultSoilItems();
    Solution solution;  // no sections: the level has no recorded solution
    std::int32_t level_id = 0;

    LevelData() = default;
    // Both arguments are ignored; the result equals LevelData().
    LevelData(int levelNumber, int stageIndex);

    // Back to a new description: no balls or obstacles, default grid, no solution, id 0.
    void Reset();

    // Sand in every cell except the two top rows.
    static std::vector<bool> DefaultSoilItems();
    static constexpr int SoilIndex(int column, int row) {
        return column + row * GameGlobals::soilColumns;
    }

    bool operator==(const LevelData&) const = default;
};
