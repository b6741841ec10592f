#include "game/PlayerData.h"

#include "engine/platform/Preferences.h"
#include "records/GameGlobals.h"

PlayerData::PlayerData(engine::Preferences& prefs)
    : level_id(prefs.GetInt("level_id", GameGlobals::first_level_id)),
      score(prefs.GetInt("score", 0)),
      solutions(prefs.GetInt("solutions", GameGlobals::solutionsFromStart)),
      prefs_(prefs) {}

int PlayerData::LevelSolved() {
    ++score;
    prefs_.SetInt("score", score);
    return score;
}

void PlayerData::SetScore(int s) {
    score = s;
    prefs_.SetInt("score", score);
}

void PlayerData::AddSolutions(int amount) {
    solutions += amount;
    prefs_.SetInt("solutions", solutions);
}

void PlayerData::EnterNewLevel(int id) {
    level_id = id;
    prefs_.SetInt("level_id", level_id);
}
