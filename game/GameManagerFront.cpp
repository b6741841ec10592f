// GameManager's side of PlayFront: what the screens ask of play and read of the catalogue and
// the player's progress.
#include "data/LocalDB.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "game/StarTally.h"
#include "support/GameSettings.h"

// Only a positive running number is stored, so a level without one leaves _CurrentLevelPlay at its
// earlier value. The number is set before the switch, so code run by the switch already finds the
// new one.
void GameManager::EnterLevel(int level_id) {
    if (const int number = RunningNumberOf(level_id); number > 0) inPlay._CurrentLevelPlay = number;
    SwitchToLevel(level_id, nullptr, false);
}

void GameManager::ResumeMusic() {
    // A track that is already playing is left alone; calling PlayMusic regardless would be a fresh
    // request each time a screen resumes.
    if (musicSource && GameSettings::musicOn && !engine::Audio::backend().IsMusicPlaying())
        engine::Audio::backend().PlayMusic(musicSource->clip, musicSource->volume());
}

// Returns the state after the toggle: true when the level is now unlocked, false when it is now
// locked. False also comes back without a database, where nothing changes. A level with no stats
// row counts as locked, so its first toggle unlocks it.
bool GameManager::ToggleLevelLock(int level_id) {
    if (!localDB) return false;
    const auto stats = localDB->GetLevelStats(level_id);
    if (stats && stats->unlocked) {
        localDB->LockLevel(level_id);
        return false;
    }
    localDB->UnlockLevel(level_id);
    return true;
}

// ---- the catalogue ----

std::vector<Stage> GameManager::GetStages() {
    // The readers below all test localDB first and fall back to an empty value or 0, so a screen
    // can ask before the database exists.
    return localDB ? localDB->GetStages() : std::vector<Stage>{};
}
int GameManager::GetStageIDforLevel(int level_id) {
    return localDB ? localDB->GetStageIDforLevel(level_id) : 0;
}
int GameManager::FindNextLevelIDInStage(int level_id) {
    return localDB ? localDB->FindNextLevelIDInStage(level_id, true) : 0;
}
std::string GameManager::GetNameOfLevel(int level_id) {
    return localDB ? localDB->GetNameOfLevel(level_id) : std::string();
}
std::string GameManager::GetPlaceOfLevel(int level_id) {
    return localDB ? localDB->GetPlaceOfLevel(level_id) : std::string();
}
std::optional<Level> GameManager::GetLevelForID(int level_id) {
    return localDB ? localDB->GetLevelForID(level_id) : std::nullopt;
}
std::optional<Stage> GameManager::GetStageForID(int stage_id) {
    return localDB ? localDB->GetStageForID(stage_id) : std::nullopt;
}
std::vector<Level> GameManager::GetStageLevels(int stage_id) {
    return localDB ? localDB->GetStageLevels(stage_id) : std::vector<Level>{};
}
int GameManager::GetNumberOfStageLevels() {
    return localDB ? localDB->GetNumberOfStageLevels() : 0;
}
bool GameManager::isAdmin() {
    return localDB && localDB->isAdmin;
}

// ---- the player's progress ----

std::optional<LevelStats> GameManager::GetLevelStats(int level_id) {
    return localDB ? localDB->GetLevelStats(level_id) : std::nullopt;
}
int GameManager::StarsAvailable(int level_id) {
    return localDB ? StarTally::Available(*localDB, level_id) : 0;
}
bool GameManager::IsStageLocked(int stage_id) {
    // Without a database a stage reads as locked, so this fallback closes the stage instead of
    // opening it.
    return localDB ? localDB->IsStageLocked(stage_id) : true;
}
int GameManager::StarsCollectedInStage(int stage_id) {
    return localDB ? StarTally::ForStage(*localDB, stage_id).collected : 0;
}
int GameManager::GetNumberOfSolvedLevels() {
    return localDB ? localDB->GetNumberOfSolvedLevels() : 0;
}
int GameManager::NextStageWillBeUnlocked() {
    return localDB ? localDB->NextStageWillBeUnlocked() : 0;
}

namespace {

// OpenStageCard over the stage's listing already read.
std::vector<StageLevelView> CardLevels(GameManager& gm, const Stage& stage,
                                       std::vector<LocalDB::ListedLevel> rows) {
    // Builds the views in listing order and writes to the database on the way: it may create stats
    // for the first level and unlock levels. It also records the stage's last running number in
    // _levelEachStage, which later stages count on from. The caller must have checked that localDB
    // is set and stage.id is at least 1.
    std::vector<StageLevelView> views;
    LocalDB& db = *gm.localDB;
    std::vector<std::int32_t>& before = gm._levelEachStage;
    // For stage id 5 and a table of 3 slots the table grows to 6, with the new slots at 0, which
    // the search below reads as not numbered yet.
    if (static_cast<size_t>(stage.id) >= before.size()) before.resize(stage.id + 1, 0);
    // Numbers go on from the nearest stage before this one that has been numbered: stage ids
    // may leave gaps (a stage not shipped yet, a hidden one), whose slots stay 0.
    int base = 0;
    // With slot 1 at 12 and slot 2 at 0, stage 3 steps back past slot 2 and takes 12, so its first
    // level gets number 13. Slot 0 is never read.
    for (int k = stage.id - 1; k >= 1 && base == 0; --k) base = before[static_cast<size_t>(k)];
    std::optional<LevelStats> previous;
    int p = 0;
    for (LocalDB::ListedLevel& row : rows) {
        ++p;
        StageLevelView v{std::move(row.level), std::move(row.stats)};
        const Level& level = v.level;
        v.starsAvailable = StarTally::Available(db, level.id);
        v.position = p;
        // A stage opens through its first level, once the score reaches the stage's requirement.
        // The stats row is created if needed, so there is a row to test and unlock.
        if (p == 1 && gm.score() >= stage.required_score_to_unlock) {
            v.stats = db.GetOrCreateLevelStats(level.id);
            if (v.stats->unlocked == 0) {
                engine::Log::Info("Unlock first level in next stage");
                db.UnlockLevel(level.id);
            }
        }
        v.unlocked = v.stats && v.stats->unlocked > 0;
        v.solved = v.stats && v.stats->solved > 0;
        // Solving a level opens the one after it. The step does not cascade: a level unlocked here
        // is not thereby solved, so the next one stays as it was. The flag is set by hand because
        // v.stats still holds what was read before the unlock.
        if (p > 1 && previous && previous->solved == 1 && !v.unlocked) {
            db.UnlockLevel(level.id);
            v.unlocked = true;
        }
        v.runningNumber = base + p;
        // Overwritten on each pass, so the slot ends with the number of the stage's last level:
        // base 12 and five levels leave 17.
        before[stage.id] = v.runningNumber;
        // Must be copied before the push below, which moves v and its stats away.
        previous = v.stats;
        views.push_back(std::move(v));
    }
    // An empty stage passes its predecessor's number on: with base 17 it stores 17, and the next
    // stage starts at 18.
    if (views.empty()) before[stage.id] = base;
    return views;
}

}  // namespace

std::vector<StageLevelView> GameManager::OpenStageCard(const Stage& stage) {
    // Stage ids index the running-number table; a larger id grows it instead of writing past it.
    if (!localDB || stage.id < 1) return {};
    return CardLevels(*this, stage, localDB->GetStageListing(stage.id));
}

// Reads the whole catalogue once instead of one listing per stage. The cards match the given
// stages by index, and without a database they come back blank but in the same number. Stages
// should come in ascending id order, since each card's numbering builds on slots filled by lower
// ids.
std::vector<StageCardView> GameManager::OpenStageCards(const std::vector<Stage>& stages) {
    std::vector<StageCardView> cards(stages.size());
    if (!localDB) return cards;
    std::map<int, LocalDB::StageListing> catalogue = localDB->GetCatalogueListing();
    for (size_t k = 0; k < stages.size(); ++k) {
        const Stage& stage = stages[k];
        // The map's index operator inserts an empty listing for a stage the catalogue lacks, so
        // the lookup cannot fail here.
        LocalDB::StageListing& listing = catalogue[stage.id];
        if (stage.id >= 1) cards[k].levels = CardLevels(*this, stage, std::move(listing.levels));
        // Read after the card has unlocked what it unlocks, as IsStageLocked would be.
        const auto first =
            listing.firstLevelId ? localDB->GetLevelStats(*listing.firstLevelId) : std::nullopt;
        // A stage with no first level, or whose first level has no stats, is shown as locked.
        cards[k].locked = !first || first->unlocked == 0;
    }
    return cards;
}

// Works like OpenStageCard, with the same unlocking on the way, but leaves runningNumber unset and
// does not touch _levelEachStage, so sections can be opened in any order without disturbing the
// cards' numbering.
std::vector<StageLevelView> GameManager::OpenStageSection(const Stage& stage) {
    std::vector<StageLevelView> views;
    if (!localDB) return views;
    LocalDB& db = *localDB;
    std::optional<LevelStats> previous;
    for (LocalDB::ListedLevel& row : db.GetStageListing(stage.id)) {
        StageLevelView v{std::move(row.level), std::move(row.stats)};
        const Level& level = v.level;
        v.starsAvailable = StarTally::Available(db, level.id);
        v.position = static_cast<int>(views.size()) + 1;
        // The view is pushed at the end of the pass, so an empty list marks the first level of the
        // stage.
        if (views.empty() && score() >= stage.required_score_to_unlock) {
            if (v.stats) v.stats = db.GetOrCreateLevelStats(level.id);
            engine::Log::Info("Unlock first level in next stage");
            db.UnlockLevel(level.id);
            v.unlocked = true;
        } else {
            v.unlocked = v.stats && v.stats->unlocked > 0;
        }
        v.solved = v.stats && v.stats->solved > 0;
        if (previous && previous->solved == 1 && !v.unlocked) {
            db.UnlockLevel(level.id);
            v.unlocked = true;
        }
        previous = v.stats;
        views.push_back(std::move(v));
    }
    return views;
}
