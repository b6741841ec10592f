// Every field of each kind an undo snapshot puts back is in one of its two lists (kept or left
// alone): a field added to a kind and to neither list fails here, instead of being silently left
// out of undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/SnapshotFields.h"

namespace {

struct Span {
    std::size_t begin, end;
};

// The bytes each listed field of `Kind` takes, found on a real object.
template <typename Kind, typename... Lists>
std::vector<Span> ListedBytes(const Kind& k) {
    std::vector<Span> spans;
    auto add = [&](auto member) {
        const auto* field = reinterpret_cast<const unsigned char*>(&(k.*member));
        const std::size_t at =
            static_cast<std::size_t>(field - reinterpret_cast<const unsigned char*>(&k));
        spans.push_back({at, at + sizeof(k.*member)});
    };
    (Lists::ForEach(add), ...);
    return spans;
}

// The bytes of `Kind` past its base that its constructor writes and no listed field covers.
// The kind is built twice in storage filled with two patterns: padding keeps the pattern, every
// field (each has an initializer, as the style asks) overwrites it in at least one of the two.
template <typename Kind, typename Base, typename... Lists>
std::vector<std::size_t> UnlistedBytes() {
    constexpr unsigned char kPatterns[] = {0xA5, 0x5A};
    std::vector<bool> written(sizeof(Kind), false);
    std::vector<Span> listed;
    for (unsigned char pattern : kPatterns) {
        alignas(Kind) unsigned char storage[sizeof(Kind)];
        std::memset(storage, pattern, sizeof(Kind));
        Kind* k = new (storage) Kind;  // default-initialized: padding is left as it was
        for (std::size_t i = 0; i < sizeof(Kind); ++i)
            written[i] = written[i] || storage[i] != pattern;
        listed = ListedBytes<Kind, Lists...>(*k);
        k->~Kind();
    }
    std::vector<std::size_t> unlisted;
    for (std::size_t i = sizeof(Base); i < sizeof(Kind); ++i) {
        const bool covered = std::any_of(listed.begin(), listed.end(),
                                         [&](const Span& s) { return i >= s.begin && i < s.end; });
        if (written[i] && !covered) unlisted.push_back(i);
    }
    return unlisted;
}

TEST(SnapshotFieldsTest, EveryFieldOfEachSnapshottedKindIsKeptOrLeftOnPurpose) {
    EXPECT_EQ((UnlistedBytes<BallScript, engine::Behaviour, BallFields::Kept, BallFields::Left>()),
              std::vector<std::size_t>{})
        << "BallScript has a field in neither BallFields::Kept nor BallFields::Left";
    EXPECT_EQ((UnlistedBytes<ObstacleScript, engine::Behaviour, ObstacleFields::Kept,
                             ObstacleFields::Left>()),
              std::vector<std::size_t>{})
        << "ObstacleScript has a field in neither ObstacleFields::Kept nor ObstacleFields::Left";
    EXPECT_EQ((UnlistedBytes<TrapDoorScript, ObstacleScript, TrapDoorFields::Kept,
                             TrapDoorFields::Left>()),
              std::vector<std::size_t>{})
        << "TrapDoorScript has a field in neither TrapDoorFields::Kept nor TrapDoorFields::Left";
    EXPECT_EQ((UnlistedBytes<BombScript, engine::Behaviour, BombFields::Kept, BombFields::Fuse,
                             BombFields::Left>()),
              std::vector<std::size_t>{})
        << "BombScript has a field in neither BombFields::Kept, Fuse nor Left";
}

// What the lists say is what a write does: every kept field goes back, nothing else moves.
TEST(SnapshotFieldsTest, WritingKeptValuesPutsBackExactlyTheKeptFields) {
    BallScript ball;
    ball.inBasket = true;
    ball.speed = 4;
    ball.vel = engine::Vec2{1, 2};
    ball.lastPos = engine::Vec3{3, 4, 5};
    ball.index = 7;
    const BallFields::Kept::Values saved = BallFields::Kept::Read(ball);
    ball.inBasket = false;
    ball.speed = 0;
    ball.vel = engine::Vec2{};
    ball.lastPos = engine::Vec3{};
    ball.index = 8;
    BallFields::Kept::Write(ball, saved);
    EXPECT_TRUE(ball.inBasket);
    EXPECT_EQ(ball.speed, 4);
    EXPECT_EQ(ball.vel, (engine::Vec2{1, 2}));
    EXPECT_EQ(ball.lastPos, (engine::Vec3{3, 4, 5}));
    EXPECT_EQ(ball.index, 8) << "the index is set once at set-up and never put back";
}

}  // namespace
