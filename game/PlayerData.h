#pragma once
// The player's small lasting values, each written back to the preferences store at once.
#include <cstdint>

namespace engine {
class Preferences;
}

class PlayerData {
  public:
    // Loads "level_id" (default first_level_id), "score" (0) and "solutions" (1).
    explicit PlayerData(engine::Preferences& prefs);

    std::int32_t level_id;
    std::int32_t score;
    std::int32_t solutions;

    // score + 1; returns the new score.
    int LevelSolved();
    void SetScore(int score);
    // amount may be negative.
    void AddSolutions(int amount);
    void EnterNewLevel(int level_id);

  private:
    engine::Preferences& prefs_;
};
