#pragma once
// Stars counted for the stage screen: how many a level holds (its Star obstacles, at most
// three) and how many the player has collected there at best, summed per stage.
#include <map>
#include <optional>

#include "data/DbRecords.h"

class LocalDB;

class StarTally {
  public:
    static constexpr int kMaxStarsPerLevel = 3;
    struct Count {
        int collected = 0;
        int available = 0;
    };
    // Stars the level holds; read from its description once per run and kept (the catalogue
    // does not change while the game runs). 0 for an unknown level.
    static int Available(LocalDB& db, int level_id);
    // A level's count from the stars it holds and its statistics row (none: nothing
    // collected).
    static Count Of(int available, const std::optional<LevelStats>& stats);
    // The best count stored for the level (never above what it holds).
    static int Collected(LocalDB& db, int level_id);
    static Count ForLevel(LocalDB& db, int level_id);
    static Count ForStage(LocalDB& db, int stage_id);
    // Forgets the kept counts (tests, a rebuilt catalogue).
    static void Reset();

  private:
    static std::map<int, int>& Cache();
};
