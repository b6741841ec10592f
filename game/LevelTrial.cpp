// A level played from memory: the editor's test and the check of an imported level's proof.
#include <algorithm>

#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/AutoplayBot.h"
#include "game/GameManager.h"

using engine::Log;

namespace {
// Frames of 1/60 s in which the bot traces one recorded drag point, at worst.
constexpr float kSecondsPerDragPoint = 1.0f / 30.0f;
// After the proof's last recorded step the balls roll home on their own.
constexpr float kRollHomeSeconds = 30.0f;
constexpr float kStepSeconds = 0.02f;
}  // namespace

float GameManager::ProofBoundSeconds(const Solution& proof) {
    float seconds = kRollHomeSeconds;
    for (const SolutionSection& section : proof.sectionList)
        seconds += static_cast<float>(section.playbackFrames.size()) * kStepSeconds +
                   static_cast<float>(section.dragList.size()) * kSecondsPerDragPoint + 0.1f;
    return seconds;
}

void GameManager::BuildStill(const LevelData& level, int themeIndex) {
    if (inPlay.levelData) CleanupLevel();
    inPlay.levelData = std::make_unique<LevelData>(level);
    SetupLevel(level.level_id, *inPlay.levelData, themeIndex);
    PausePhysics();
}

LevelData GameManager::GetLevelDataForID(int level_id) {
    return localDB ? localDB->GetLevelDataForID(level_id) : LevelData();
}

int GameManager::ThemeOfLevel(int level_id) {
    if (!localDB) return 0;
    std::optional<Level> row = localDB->GetLevelForID(level_id);
    if (!row) {
        Log::InfoParts("problem, level not found:", level_id);
        row = localDB->GetLevelForID(GameGlobals::first_level_id);
    }
    Level asked = row.value_or(Level{});
    asked.id = level_id;
    return ThemeOf(asked);
}

int GameManager::ThemeOf(const Level& row) {
    if (!localDB) return 0;
    // A level the player made or imported keeps the theme it was made with.
    if (const std::optional<OwnLevel> own = localDB->GetOwnLevel(row.id)) return own->theme_index;
    // A level in no stage is played in the first stage's.
    const std::optional<Stage> stage = localDB->GetStageForID(std::max(row.stage_id, 1));
    return stage ? stage->theme_index : 0;
}

std::optional<OwnLevel> GameManager::GetOwnLevel(int level_id) {
    return localDB ? localDB->GetOwnLevel(level_id) : std::nullopt;
}

int GameManager::SaveOwnLevel(int level_id, int stage_id, int creator, const LevelData& level,
                              int theme_index, bool proven) {
    return localDB ? localDB->SaveOwnLevel(level_id, stage_id, creator, level, theme_index, proven)
                   : 0;
}

void GameManager::BeginTrial(const LevelData& level, int themeIndex, TrialKind kind,
                             TrialDone done) {
    if (trial_.active) EndTrial();
    trial_ = Trial{};
    trial_.active = true;
    trial_.kind = kind;
    trial_.level = level;
    trial_.themeIndex = themeIndex;
    trial_.done = std::move(done);
    StartTrialRun();
}

void GameManager::StartTrialRun() {
    StopTrialBot();
    replay.isRecordingSolution = false;
    if (inPlay.levelData) CleanupLevel();
    inPlay.levelData = std::make_unique<LevelData>(trial_.level);
    SetupLevel(trial_.level.level_id, *inPlay.levelData, trial_.themeIndex);
    trial_.startTime = engine::Time::time();
    trial_.verdict = -1;
    Log::InfoParts("trial of level ", trial_.level.level_id,
                   trial_.kind == TrialKind::RecordSolve ? ": recording" : ": replaying its proof");
    if (trial_.kind == TrialKind::RecordSolve) {
        BeginRecordSolution();
        // The player's stars count in a test as in play.
        attempt.hintUsedThisAttempt = false;
        return;
    }
    trial_.bound = ProofBoundSeconds(trial_.level.solution);
    engine::GameObject* obj = gameObject()->scene()->CreateObject("Proof Bot");
    auto* bot = obj->AddComponent<AutoplayBot>();
    trial_.bot = obj;
    bot->started = true;
    StartSolutionPlayback();
}

void GameManager::RestartTrial() {
    if (trial_.active) StartTrialRun();
}

void GameManager::StopTrialBot() {
    if (!trial_.bot) return;
    trial_.bot->SetActive(false);
    gameObject()->scene()->Destroy(trial_.bot);
    trial_.bot = nullptr;
}

void GameManager::EndTrial() {
    if (!trial_.active) return;
    StopTrialBot();
    replay.isRecordingSolution = false;
    replay.isShowingSolution = false;
    if (marker) marker->transform()->SetPosition(engine::Vec3{-1000, 0, 0});
    trial_ = Trial{};
}

// Called where the last ball comes home (a physics callback) and by the time bound: the
// verdict is reported from the next update, where the level may be rebuilt.
void GameManager::FinishTrial(bool solved) {
    if (!trial_.active || trial_.verdict >= 0) return;
    trial_.verdict = solved ? 1 : 0;
    trial_.solve =
        trial_.kind == TrialKind::RecordSolve ? inPlay.levelData->solution : trial_.level.solution;
    replay.isRecordingSolution = false;
    if (marker) marker->transform()->SetPosition(engine::Vec3{-1000, 0, 0});
    Log::InfoParts("trial ", solved ? "solved" : "failed");
}

void GameManager::StepTrial() {
    if (!trial_.active) return;
    if (trial_.verdict < 0 && trial_.kind == TrialKind::ReplayProof &&
        engine::Time::time() - trial_.startTime > trial_.bound)
        FinishTrial(false);
    if (trial_.verdict < 0) return;
    const bool solved = trial_.verdict == 1;
    const Solution solve = trial_.solve;
    TrialDone done = std::move(trial_.done);
    EndTrial();
    if (done) done(solved, solve);
}
