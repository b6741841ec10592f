#pragma once
// The introduction card of each obstacle kind: shown the first time a level with that kind is
// played, once per player. One row per kind: the picture's painter and the key of its one
// line in texts.json (every key in all eleven languages). A kind without a row has no card.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Render.h"
#include "records/LevelData.h"
#include "synth/Sdf.h"

namespace engine {
class Preferences;
}

// The square a painter draws on: x and y from -1 to 1, y up, over a patch of sand with a dug
// channel. Later shapes cover earlier ones.
class IntroCanvas {
  public:
    explicit IntroCanvas(int size);
    int size() const { return size_; }
    // Paints `color` where the signed distance `shape` is negative, with a soft edge one texel
    // wide, and a darker rim `rim` wide inside the outline (0: none).
    void Shape(const std::function<float(Sdf::P)>& shape, engine::Color color, float rim = 0);
    // A ball as the game draws one: `color` lit from the upper left with a highlight.
    void Ball(Sdf::P center, float radius, engine::Color color);
    // RGBA8, rows top to bottom.
    const std::vector<unsigned char>& pixels() const { return px_; }

  private:
    int size_;
    std::vector<unsigned char> px_;
};

struct IntroCard {
    ObstacleType type;
    const char* textKey;
    void (*paint)(IntroCanvas&);
};

// Every row, in the order the kinds meet a new player; a kind that works through another
// comes after it.
const std::vector<IntroCard>& IntroCards();
// The row of `type`, or null.
const IntroCard* IntroCardFor(ObstacleType type);
// The card's picture (cached), kSize x kSize.
engine::TexturePtr IntroPicture(ObstacleType type);
inline constexpr int kIntroPictureSize = 256;

// The preference that remembers a kind's card was seen ("introSeen_" + the kind's name).
std::string IntroSeenKey(ObstacleType type);
// The kinds of `level` that have a card the player has not seen, in the table's order (the
// order the kinds meet a new player: a switch before the gate it opens).
std::vector<ObstacleType> KindsToIntroduce(const LevelData& level,
                                           const engine::Preferences& prefs);
