/*
 * Supplies the obstacle template names and the default state of a level, which Reset restores by
 * assigning a fresh object.
 */
#include "records/LevelData.h"

#include <array>

std::string_view ObstacleTemplateName(ObstacleType type) {
    // Indexed by the enumerator's value, so the order here must follow ObstacleType.
    static constexpr std::array<std::string_view, kObstacleTypeCount> kNames = {
        "Wall", "Box",         "IronBall", "Board",    "Trapdoor", "Peg",    "CutHole", "Bomb",
        "Star", "HeavyButton", "Logo_zan", "Logo_dor", "Spike",    "Switch", "Gate",
    };
    const auto index = static_cast<int>(type);
    // A stored kind can be any integer, so the index is checked before use.
    if (index < 0 || index >= kObstacleTypeCount) return {};
    return kNames[static_cast<size_t>(index)];
}

LevelData::LevelData(int /*levelNumber*/, int /*stageIndex*/) {}

void LevelData::Reset() {
    *this = LevelData();
}

std::vector<bool> LevelData::DefaultSoilItems() {
    constexpr int kEmptyTopRows = 2;
    std::vector<bool> items(GameGlobals::soilColumns * GameGlobals::soilRows, true);
    // Row 0 is the bottom, so the empty rows are 8 and 9, cells 40 to 49.
    for (int row = GameGlobals::soilRows - kEmptyTopRows; row < GameGlobals::soilRows; ++row) {
        for (int column = 0; column < GameGlobals::soilColumns; ++column) {
            items[static_cast<size_t>(SoilIndex(column, row))] = false;
        }
    }
    return items;
}
