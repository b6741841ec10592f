#include "game/PlayerData.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/platform/Preferences.h"
#include "records/GameGlobals.h"

namespace {

// The stored count of `key`. A count held as text (an edited or damaged store: it would read as
// the default for ever) reads as its number when it is one, and is stored back as an integer.
int ReadCount(engine::Preferences& prefs, const char* key, int defaultValue) {
    const int value = prefs.GetInt(key, defaultValue);
    // Two different defaults both coming back means the key holds no integer.
    if (!prefs.HasKey(key) || value != defaultValue || prefs.GetInt(key, defaultValue + 1) == value)
        return value;
    const std::string text = prefs.GetString(key, "");
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || ec != std::errc() || ptr != end) return defaultValue;
    engine::Log::ErrorParts("Preferences: ", key, " was stored as text \"", text,
                            "\"; stored again as a number");
    prefs.SetInt(key, parsed);
    return parsed;
}

}  // namespace

PlayerData::PlayerData(engine::Preferences& prefs)
    : level_id(ReadCount(prefs, "level_id", GameGlobals::first_level_id)),
      score(ReadCount(prefs, "score", 0)),
      solutions(ReadCount(prefs, "solutions", GameGlobals::solutionsFromStart)),
      prefs_(prefs) {}

int PlayerData::LevelSolved() {
    score = engine::SaturatingAdd(score, 1);
    prefs_.SetInt("score", score);
    return score;
}

void PlayerData::SetScore(int s) {
    score = s;
    prefs_.SetInt("score", score);
}

void PlayerData::AddSolutions(int amount) {
    solutions = engine::SaturatingAdd(solutions, amount);
    prefs_.SetInt("solutions", solutions);
}

void PlayerData::EnterNewLevel(int id) {
    level_id = id;
    prefs_.SetInt("level_id", level_id);
}
