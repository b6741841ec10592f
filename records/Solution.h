#pragma once
// A recorded solution: physics steps between finger drags, and the drags themselves.
// Positions are in path units (hundredths of a world unit), angles in hundredths of a degree.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "records/PathUnits.h"

// Which list SolutionPlayback::i indexes. Stored as its integer value.
enum class PlaybackItem : std::int32_t { ball = 0, obstacle = 1 };
inline constexpr int kPlaybackItemCount = 2;

// What a recorded entry asks for. Stored as its integer value.
enum class PlaybackAction : std::int32_t {
    Default = 0,      // set position and rotation
    Explode = 1,      // the bomb with this obstacle index explodes
    EnterBasket = 2,  // the ball with this index is checked against the baskets
    Press = 3,        // the switch with this obstacle index is pressed (its gates open)
    Pop = 4,          // the ball with this index pops on a spike
};
inline constexpr int kPlaybackActionCount = 5;

// The recorded state of one item in one physics step.
struct SolutionPlayback {
    using PlaybackItem = ::PlaybackItem;
    using PlaybackAction = ::PlaybackAction;

    PlaybackItem item = PlaybackItem::ball;
    std::int32_t i = 0;      // index into LevelData::ballItems or LevelData::obstacles
    std::int32_t x = 0;      // path units
    std::int32_t y = 0;      // path units
    std::int32_t angle = 0;  // hundredths of a degree
    PlaybackAction action = PlaybackAction::Default;

    SolutionPlayback() = default;
    // World position p and angle in degrees, each x 100 truncated toward zero.
    SolutionPlayback(PlaybackItem item, int index, engine::Vec2 p, float angleDegrees,
                     PlaybackAction action)
        : item(item),
          i(index),
          x(ToPathUnits(p.x)),
          y(ToPathUnits(p.y)),
          angle(ToPathUnits(angleDegrees)),
          action(action) {}

    // World position.
    engine::Vec2 ToVector2() const { return {FromPathUnits(x), FromPathUnits(y)}; }
    engine::Vec3 ToVector3(float z) const { return {FromPathUnits(x), FromPathUnits(y), z}; }
    // Euler rotation in degrees: (0, 0, angle).
    engine::Vec3 ToEulerAngle() const { return {0.0f, 0.0f, FromPathUnits(angle)}; }

    bool operator==(const SolutionPlayback&) const = default;
};

// One recorded physics step: only the items that changed in it.
struct SolutionPlaybackFrame {
    std::vector<SolutionPlayback> pList;

    bool operator==(const SolutionPlaybackFrame&) const = default;
};

// One recorded finger position, in path units.
struct DragPos {
    std::int32_t x = 0;
    std::int32_t y = 0;

    DragPos() = default;
    DragPos(std::int32_t x, std::int32_t y) : x(x), y(y) {}
    // World position p, each coordinate x 100 truncated toward zero.
    explicit DragPos(engine::Vec2 p) : x(ToPathUnits(p.x)), y(ToPathUnits(p.y)) {}

    engine::Vec2 ToVector2() const { return {FromPathUnits(x), FromPathUnits(y)}; }

    bool operator==(const DragPos&) const = default;
};

// The stretch of a solution between two drags: the steps recorded while no finger was down,
// then the finger path of the drag that follows them.
struct SolutionSection {
    std::vector<SolutionPlaybackFrame> playbackFrames;
    std::vector<DragPos> dragList;

    bool operator==(const SolutionSection&) const = default;
};

// A recorded solution. No sections means the level has no solution.
struct Solution {
    std::vector<SolutionSection> sectionList;

    bool IsEmpty() const { return sectionList.empty(); }
    bool operator==(const Solution&) const = default;
};
