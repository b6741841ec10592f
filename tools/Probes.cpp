#include "tools/Probes.h"

#include <random>

namespace Probes {

using engine::Vec2;

namespace {

// The diggable width: a channel nearer the frame than this meets the field's side.
constexpr float kLeft = 4.5f;
constexpr float kRight = 35.5f;
// Every way into a basket ends with a straight drop this long.
constexpr float kDrop = 6.0f;

}  // namespace

Vec2 BasketMouth(const BallItem& ball) {
    return ball.basketPos + Vec2{0, 0.85f};
}

Try Straight(const LevelData& level) {
    Try t;
    for (const BallItem& ball : level.ballItems) t.push_back({ball.startPos, BasketMouth(ball)});
    return t;
}

std::vector<Try> Scribbles(const LevelData& level, int tries, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> strokeCount(1, 3);
    std::uniform_real_distribution<float> across(kLeft, kRight);
    // How far down the rest of the way each random point goes.
    std::uniform_real_distribution<float> down(0.1f, 0.9f);
    std::vector<Try> out;
    for (int n = 0; n < tries; ++n) {
        Try t;
        for (const BallItem& ball : level.ballItems) {
            const Vec2 mouth = BasketMouth(ball);
            const int strokes = strokeCount(rng);
            Vec2 from = ball.startPos;
            for (int k = 1; k < strokes; ++k) {
                const float y = from.y - down(rng) * (from.y - mouth.y);
                const Vec2 to{across(rng), y};
                t.push_back({from, to});
                from = to;
            }
            t.push_back({from, mouth});
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<Try> Detours(const LevelData& level) {
    const size_t balls = level.ballItems.size();
    // More than four balls would make too many choices; those levels get the two plain ones.
    const unsigned choices = balls <= 4 ? 1u << balls : 2u;
    std::vector<Try> out;
    for (unsigned mask = 0; mask < choices; ++mask) {
        Try t;
        for (size_t i = 0; i < balls; ++i) {
            const BallItem& ball = level.ballItems[i];
            const bool right = choices == 2u && balls > 1 ? mask == 1u : ((mask >> i) & 1u) != 0;
            const Vec2 mouth = BasketMouth(ball);
            const Vec2 side{right ? kRight : kLeft, 0.5f * (ball.startPos.y + mouth.y)};
            t.push_back({ball.startPos, side, mouth + Vec2{0, kDrop}, mouth});
        }
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace Probes
