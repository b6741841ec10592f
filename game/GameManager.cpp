/*
 * Runs the game from start-up through each level: it opens the level database, loads the themes,
 * builds and tears down the level in play, and handles hints, replays, pauses and bombs. Awake has
 * to run before Start, because it creates the player data and the database that the rest uses.
 * Entering a level follows one path: CleanupLevel for the old one, ReadEntry for the data, then
 * SetupLevel. Update handles touches, trials and the tutorial per frame, while FixedUpdate
 * advances recording and replay. hintPaidLevel_ ties the hint methods to the level flow, which
 * decides when a paid hint lapses.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <cmath>

#include "actors/BallScript.h"
#include "actors/BombScript.h"
#include "actors/ObstacleScript.h"
#include "actors/SolutionScript.h"
#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PackageFiles.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "game/Analytics.h"
#include "game/GameHaptics.h"
#include "game/InputHelper.h"
#include "game/StarTally.h"
#include "game/templates/Tuning.h"
#include "records/RecordJson.h"
#include "support/GameSettings.h"
#include "support/OptimizeFPS.h"
#include "support/PrefabManager.h"

using engine::Log;
using engine::Vec2;
using engine::Vec3;

// Lets the database raise the player's score on a first solve.
class PlayerScoreKeeper : public IScoreKeeper {
  public:
    // Keeps only a reference, so the PlayerData must outlive the keeper.
    explicit PlayerScoreKeeper(PlayerData& p) : player_(p) {}
    int LevelSolved() override { return player_.LevelSolved(); }

  private:
    PlayerData& player_;
};

GameManager::GameManager() = default;

GameManager::~GameManager() {
    // The same three slots that Awake claims; a claim added there needs its release here.
    instance.Release(this);
    ActorHost::instance.Release(this);
    PlayFront::instance.Release(this);
}

int GameManager::_MaxLevelCurrent() const {
    // A player with nothing stored counts as having reached level 1. The key must match the one in
    // Set_MaxLevelCurrent.
    return engine::Preferences::Shared().GetInt("keyMaxLevel", 1);
}
void GameManager::Set_MaxLevelCurrent(int value) {
    engine::Preferences::Shared().SetInt("keyMaxLevel", value);
}

bool GameManager::soundOn() {
    return GameSettings::soundOn;
}
bool GameManager::isHighEnd() {
    // Without an OptimizeFPS instance the device counts as high-end.
    return OptimizeFPS::instance ? OptimizeFPS::instance->isHighEnd : true;
}

engine::Camera* GameManager::camera() const {
    // An assigned camera wins over the scene's main one. The result can be null, which the two
    // conversion methods below check for.
    return mainCamera ? mainCamera : engine::Camera::main();
}

// ---- creation and start ----

void GameManager::Awake() {
    // When the claim fails, this object stays without player data and database. Start, Update and
    // FixedUpdate compare instance with this so that such an object does nothing.
    if (!instance.Claim(this)) return;
    ActorHost::instance.Claim(this);
    PlayFront::instance.Claim(this);
    prefs_ = &engine::Preferences::Shared();
    // The store outlives the game, so its handler reaches the game through the instance.
    prefs_->SetWriteFailureHandler([](const std::string& reason) {
        if (instance) instance->ProgressCannotBeSaved(reason);
    });
    if (ScreenHost::instance) ScreenHost::instance->StateDidChange(GameState::loading);
    // Has to exist before InitLocalDB, which builds the score keeper on it and compares its score
    // with the database.
    playerData = std::make_unique<PlayerData>(*prefs_);
    inPlay.levelData.reset();
    gameObject()->scene()->input().SetMultiTouchEnabled(true);
    terrain_ = std::make_unique<TerrainService>(*this);
    InitLocalDB();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    Log::InfoParts("screen.width=", w);
    Log::InfoParts("screen.height=", h);
    // Chooses the menu level by the screen's shape: 1080 x 2400 gives 0.45 and the tall one, 1080
    // x 1920 gives 0.56 and the wide one.
    mainMenuLevelID = static_cast<float>(w) / static_cast<float>(h) < 0.5f
                          ? GameGlobals::mainMenuLevelTall
                          : GameGlobals::mainMenuLevelWide;
}

void GameManager::InitLocalDB() {
    // Stars counted from another catalogue do not carry over.
    StarTally::Reset();
    const std::string user_id = prefs_->GetString("user_id", "0");
    std::string error;
    localDB = LocalDB::Open(GameGlobals::local_db, user_id, &error);
    // A failed open is not fatal here: the reason is kept in startupError, and Start later returns
    // before building a level.
    if (!localDB) {
        Log::Info("localDB failed!!");
        startupError = error;
        if (!error.empty()) Log::Error(error);
    } else {
        scoreKeeper_ = std::make_unique<PlayerScoreKeeper>(*playerData);
        // The database gets a bare pointer; scoreKeeper_ keeps the ownership.
        localDB->SetScoreKeeper(scoreKeeper_.get());
        localDB->SetWriteFailureHandler(
            [this](const std::string& reason) { ProgressCannotBeSaved(reason); });
        // Runs after both handlers are set, so that a write that fails during the healing can
        // already be reported.
        HealScore();
    }
    prefs_->SetString("db_version", GameGlobals::local_db);
}

void GameManager::HealScore() {
    const int solved = localDB->GetNumberOfSolvedLevels();
    // The score is only ever raised: 12 with 15 solved levels becomes 15, while 20 with 15 solved
    // stays 20. After a raise the stages are checked again, since the higher score may open some.
    if (solved <= playerData->score) return;
    Log::InfoParts("Score ", playerData->score, " raised to ", solved,
                   ", the number of solved levels");
    playerData->SetScore(solved);
    localDB->CheckUnlockStages(solved);
}

void GameManager::ProgressCannotBeSaved(const std::string& reason) {
    // Each failure is logged, but the player is told only once.
    Log::ErrorParts(kProgressNotSaved, ": ", reason);
    ShowProgressWarning();
}

void GameManager::ShowProgressWarning() {
    if (progressWarningShown_) return;
    // Without a screen host, as may happen during Awake, the warning is only marked as pending and
    // Start tries again. Once a host exists, the same line clears the mark and the toast is shown.
    progressWarningPending_ = !ScreenHost::instance;
    if (progressWarningPending_) return;
    progressWarningShown_ = true;
    ScreenHost::instance->ShowToast(kProgressNotSaved, 4.0f);
}

void GameManager::Start() {
    if (instance != this) return;
    if (progressWarningPending_) ShowProgressWarning();
    _levelEachStage.assign(40, 0);
    LoadThemePack();
    // Without a database or a theme no level can be built, so the main view is never announced.
    if (!localDB || themePack.themeList.empty()) return;
    // The menu's level is built before the main view is announced, so the view opens onto a
    // finished level.
    SetupMainMenu();
    if (ScreenHost::instance) ScreenHost::instance->StateDidChange(GameState::mainView);
    // The tune plays from the title screen on; resuming restarts it when it stopped.
    ResumeMusic();
}

void GameManager::LoadThemePack() {
    const std::string relPath = std::string("Assets/Resources/") + "ThemePack" + ".asset";
    std::string dataPath = engine::Paths::PackageDir() + "/Assets";
    // Cuts the six letters of "Assets" off the end, because relPath starts with that folder:
    // "/pkg/Assets" becomes "/pkg/". The result appears only in log lines; the pack itself is read
    // by another path.
    const std::string absPath = dataPath.substr(0, dataPath.size() - 6) + relPath;
    if (logThemePack) {
        Log::InfoParts("Load ThemePack at relPath:", relPath);
        Log::InfoParts("absPath:", absPath);
    }
    std::string path = themePackPath;
    std::string error;
    bool loaded = false;
    // A path set in themePackPath replaces the packaged file altogether; if it fails to load, the
    // packaged one is not tried.
    if (!path.empty()) {
        loaded = LoadThemePackFile(path, themePack, &error);
    } else {
        path = engine::Paths::PackageFile("ThemePack.json");
        if (const auto text = engine::PackageFiles::Read("ThemePack.json"))
            loaded = ParseThemePack(*text, themePack, &error);
        else
            error = "ThemePack: cannot read " + path;
        // Adds the path only when the message does not name it already.
        if (!loaded && error.find(path) == std::string::npos) error += " (" + path + ")";
    }
    if (!loaded) {
        Log::Info("could not load from resources: ThemePack");
        Log::InfoParts("could not load:", absPath);
        // The first error is kept, so a database failure from Awake is not hidden by a theme
        // failure after it.
        if (startupError.empty())
            startupError = "could not load the theme pack: " + (error.empty() ? path : error);
        return;
    }
    if (!themePack.themeList.empty()) inPlay.theme = themePack.themeList[0];
}

void GameManager::SetTheme(int themeIndex) {
    if (themePack.themeList.empty()) return;
    // An index out of range falls back to the first theme: with three themes, both -1 and 3 give
    // theme 0.
    inPlay.theme = themeIndex >= 0 && themeIndex < static_cast<int>(themePack.themeList.size())
                       ? themePack.themeList[themeIndex]
                       : themePack.themeList[0];
}

// ---- level flow ----

GameManager::EnteredLevel GameManager::ReadEntry(int level_id, const LevelData* given) {
    EnteredLevel entry;
    if (!given) {
        // The row that comes back may carry another id than the one asked for, so callers go on
        // with entry.row.id instead of level_id.
        entry.data = localDB->GetLevelDataForID(level_id, &entry.row);
        entry.themeIndex = ThemeOf(entry.row);
        return entry;
    }
    entry.data = *given;
    const std::optional<Level> row = localDB->GetLevelForID(level_id);
    // Given data may belong to a level with no stored row. An empty row then takes the id, and the
    // theme is looked up by that id instead of by the row.
    entry.row = row.value_or(Level{});
    entry.row.id = level_id;
    entry.themeIndex = row ? ThemeOf(*row) : ThemeOfLevel(level_id);
    return entry;
}

void GameManager::NameLevel(const Level& row) {
    levelName_ = localDB->NameOfLevel(row);
    // A level outside the live list has number 0, and the number shown before is kept.
    if (const int number = RunningNumberOf(row.id); number > 0) inPlay._CurrentLevelPlay = number;
}

void GameManager::EnteringLevel(int level_id) {
    // Coming back to the level whose hint was paid keeps the payment; entering another level drops
    // it.
    if (level_id != hintPaidLevel_) hintPaidLevel_ = 0;
}

bool GameManager::HintPaidForThisLevel() const {
    // 0 stands for nothing paid and is ruled out first, so a level_id of 0 cannot pass as paid.
    return hintPaidLevel_ != 0 && playerData && hintPaidLevel_ == playerData->level_id;
}

void GameManager::SetupMainMenu() {
    EnteringLevel(mainMenuLevelID);
    // Skipped when the menu's level was the last one set up, so returning to the menu does not
    // rebuild it.
    if (inPlay.lastLevel_id != mainMenuLevelID && localDB) {
        if (inPlay.levelData) CleanupLevel();
        EnteredLevel entry = ReadEntry(mainMenuLevelID);
        inPlay.levelData = std::make_unique<LevelData>(std::move(entry.data));
        SetupLevel(mainMenuLevelID, *inPlay.levelData, entry.themeIndex);
    }
    // Runs even when the level was kept, since that level may have been paused.
    ResumePhysics();
}

void GameManager::CleanupLevel() {
    // Takes down the level's objects but leaves inPlay.levelData in place, because RestartLevel
    // builds the same level from it again.
    engine::Scene* scene = gameObject()->scene();
    for (engine::GameObject* obj : inPlay.levelObjects) {
        if (auto* piece = obj->GetComponent<Zandor::Poly>()) piece->CleanUp();
        // Off at once: destruction waits for the frame's end, and the next level's first
        // physics steps must not meet this level's bodies.
        obj->SetActive(false);
        scene->Destroy(obj);
    }
    // The marker and the hand are not in levelObjects and serve level after level, so they are
    // moved far out of view instead of being destroyed.
    if (marker) marker->transform()->SetPosition(Vec3{-1000, 0, 0});
    if (tutHand) tutHand->transform()->SetPosition(Vec3{-3000, 0, 0});
    inPlay.levelObjects.clear();
    ResetAttempt();
    attempt.tutorial.Stop();
    replay.isShowingSolution = false;
    if (solutionArrow) solutionArrow->CleanUp();
    // The next level's actors start awake; nothing is left to resume.
    physicsPaused = false;
}

void GameManager::SwitchToLevel(int level_id, const LevelData* levelDataIn, bool levelEditor) {
    if (inPlay.levelData) CleanupLevel();
    // After a fallback the statistics belong to the level that is played, never to an id
    // that has no level.
    EnteredLevel entry = ReadEntry(level_id, levelDataIn);
    const int played = entry.row.id;
    // ReadEntry has copied the data by now, so levelDataIn may even point to the data that is
    // replaced here.
    inPlay.levelData = std::make_unique<LevelData>(std::move(entry.data));
    // A level picked again is a new visit; only a restart keeps what was paid for.
    hintPaidLevel_ = 0;
    NameLevel(entry.row);
    playerData->EnterNewLevel(played);
    SetupLevel(played, *inPlay.levelData, entry.themeIndex);
    if (ScreenHost::instance) {
        // Entering the game view starts the player's level, which was built just above.
        enteringLevel_ = played;
        ScreenHost::instance->StateDidChange(GameState::gameView);
        enteringLevel_ = 0;
        ScreenHost::instance->SetLevelEditorVisible(levelEditor);
    }
    if (solutionArrow) solutionArrow->CleanUp();
}

void GameManager::StartLevel(int level_id) {
    // True only while SwitchToLevel announces the game view. If that announcement leads back here
    // for the same level, building it a second time would throw away the one just made.
    if (enteringLevel_ != 0 && enteringLevel_ == level_id) return;
    if (inPlay.levelData) CleanupLevel();
    EnteredLevel entry = ReadEntry(level_id);
    const int played = entry.row.id;
    inPlay.levelData = std::make_unique<LevelData>(std::move(entry.data));
    // Unlike SwitchToLevel, this keeps a paid hint when the level is the same one.
    EnteringLevel(played);
    NameLevel(entry.row);
    playerData->EnterNewLevel(played);
    SetupLevel(played, *inPlay.levelData, entry.themeIndex);
    if (solutionArrow) solutionArrow->CleanUp();
}

void GameManager::RestartLevel() {
    if (!inPlay.levelData) return;
    // Builds again from the data in memory without reading the database, and leaves hintPaidLevel_
    // as it is.
    CleanupLevel();
    // A trial's level is not the player's, so its own id and theme are used instead of
    // playerData's.
    if (trial_.active)
        SetupLevel(trial_.level.level_id, *inPlay.levelData, trial_.themeIndex);
    else
        SetupLevel(playerData->level_id, *inPlay.levelData, -1);
    if (ScreenHost::instance) ScreenHost::instance->HideSkipButton();
}

void GameManager::RestartLevelWithTheme(int themeIndex) {
    Log::InfoParts("restart level with theme index:", themeIndex);
    if (!inPlay.levelData) return;
    CleanupLevel();
    SetupLevel(playerData->level_id, *inPlay.levelData, themeIndex);
    if (ScreenHost::instance) ScreenHost::instance->HideSkipButton();
}

void GameManager::RestartButtonTapped() {
    if (replay.isShowingSolution) {
        // Cleared before the physics resumes, so the actors do not wake into a replay that is
        // being abandoned.
        replay.isShowingSolution = false;
        ResumePhysics();
    }
    if (replay.isRecordingSolution)
        EndRecordSolution();
    else
        localDB->DidRestartLevel(playerData->level_id);
    // What was paid for is not taken away by starting over.
    const bool paid = HintPaidForThisLevel();
    // SwitchToLevel resets hintPaidLevel_, which is why the answer was saved in paid first. It is
    // put back below and the replay starts again without a new charge.
    SwitchToLevel(playerData->level_id, nullptr, false);
    if (ScreenHost::instance) ScreenHost::instance->HideSkipButton();
    if (paid) {
        hintPaidLevel_ = playerData->level_id;
        StartSolutionPlayback();
    }
}

void GameManager::LevelUp() {
    const int next = localDB->FindNextLevelIDInStage(playerData->level_id, true);
    // 0 means there is no next level; the current one then stays in play.
    if (next == 0) return;
    if (const int number = RunningNumberOf(next); number > 0) inPlay._CurrentLevelPlay = number;
    SwitchToLevel(next, nullptr, false);
}

int GameManager::RunningNumberOf(int level_id) {
    if (!localDB) return 0;
    const std::vector<int> ids = localDB->GetLiveLevelIds();
    const auto it = std::find(ids.begin(), ids.end(), level_id);
    // The place in the live list counted from 1: with ids 7, 9 and 12, level 9 is number 2. An id
    // that is not listed gives 0.
    return it == ids.end() ? 0 : static_cast<int>(it - ids.begin()) + 1;
}

void GameManager::SkipLevel() {
    const int next = localDB->FindNextLevelIDInStage(playerData->level_id, true);
    // Unlocked before LevelUp, which looks up the same next level while level_id is still the
    // skipped one.
    if (next != 0) localDB->UnlockLevel(next);
    LevelUp();
    if (ScreenHost::instance) ScreenHost::instance->StateDidChange(GameState::gameView);
}

void GameManager::PlayButtonTapped() {
    // Play resumes the player's level, also after a restart of the program: its running
    // number is what the plate shows and what the highest level reached is compared with.
    if (const int number = RunningNumberOf(playerData->level_id); number > 0)
        inPlay._CurrentLevelPlay = number;
    if (ScreenHost::instance) ScreenHost::instance->StateDidChange(GameState::gameView);
}

void GameManager::BallEnteredBasket(BallScript* ball, const BallItem& basketItem,
                                    bool correctColor) {
    (void)basketItem;
    // Outside a trial only the game view counts. A delivery in the level behind the main menu must
    // not be booked as a solve of the player's level.
    if (!trial_.active &&
        (!ScreenHost::instance || ScreenHost::instance->state() != GameState::gameView))
        return;
    if (!correctColor) {
        Log::Info("wrong ball in wrong basket");
        // ballsLeft is not touched, so a wrong delivery never brings the level closer to
        // completion.
        ++attempt.wrongDeliveries;
        GameHaptics::Play(GameHaptics::kWrongBasket);
        return;
    }
    --attempt.ballsLeft;
    GameHaptics::Play(GameHaptics::kBallHome);
    const Vec3 pos = ball->transform()->position();
    // The effect joins levelObjects so that CleanupLevel removes it with the level.
    if (const Prefab* party = PrefabManager::instance->getPrefab("GoalParty"))
        inPlay.levelObjects.push_back(Instantiate(*party, pos));
    if (goalSource && GameSettings::soundOn) goalSource->Play();
    if (replay.isRecordingSolution)
        AppendEventEntry(SolutionPlayback(PlaybackItem::ball, ball->index, Vec2{pos.x, pos.y},
                                          ball->transform()->eulerAngles().z,
                                          PlaybackAction::EnterBasket));
    // Tests for exactly zero, so completion runs when the last ball arrives; a further delivery
    // would make the count -1 and not complete the level a second time.
    if (attempt.ballsLeft != 0) return;
    Log::Info("level completed");
    // Trials and recordings return before the code below, which books time, stars and unlocks for
    // the player.
    if (trial_.active) {
        FinishTrial(true);
        return;
    }
    if (replay.isRecordingSolution) {
        EndRecordSolution();
        return;
    }
    const int level_id = playerData->level_id;
    // Solving the level uses up the paid hint; watching it again later is charged anew.
    hintPaidLevel_ = 0;
    // Lives until the method returns, so it spans the database writes below.
    const LocalDB::WriteBatch batch(*localDB);
    const float elapsed = engine::Time::time() - attempt.lastActiveTime;
    // A long gap since the last activity is not counted as play time: 9 seconds are added, 20 are
    // not.
    if (elapsed < 15.0f) localDB->AddTimeSpent(level_id, elapsed);
    const bool firstTime = SolveAndNoteOpenedStage(level_id);
    RecordSolveStars(level_id);
    // The host needs no null check here: outside a trial, the test at the top has already returned
    // without one.
    ScreenHost::instance->LevelCompleted(level_id, firstTime);
    const int next = localDB->FindNextLevelIDInStage(level_id, true);
    if (next != 0) localDB->UnlockLevel(next);
}

bool GameManager::SolveAndNoteOpenedStage(int level_id) {
    // A stage that needs no score was never closed to the player, even while no cell of it has
    // been marked unlocked yet (a first solve made elsewhere), so a solve does not "open" it.
    std::vector<int> shut;
    for (const Stage& stage : localDB->GetStages())
        if (stage.required_score_to_unlock > 0 && localDB->IsStageLocked(stage.id))
            shut.push_back(stage.id);
    // The solve may open stages, so the closed ones had to be listed before this call; afterwards
    // the two states can no longer be told apart.
    const bool firstTime = localDB->DidSolveLevel(level_id);
    stageOpened_ = 0;
    // Notes the first stage that was shut and is now open. If one solve opens two, only the first
    // is kept; stageOpened_ stays 0 if none opened.
    for (int id : shut) {
        if (localDB->IsStageLocked(id)) continue;
        stageOpened_ = id;
        break;
    }
    return firstTime;
}

// ---- hints ----

void GameManager::HintButtonTapped() {
    (void)localDB->GetLevelStats(playerData->level_id);
    if (!inPlay.levelData || inPlay.levelData->solution.sectionList.empty()) {
        // A level without a recorded solution has no hint to pay for.
        if (ScreenHost::instance)
            ScreenHost::instance->ShowToast(
                LocalizationManager::GetLocalizedValue("No hint for this level yet",
                                                       std::string("No hint for this level yet")),
                2);
        return;
    }
    // Paid for already, so the replay starts again without touching the player's hints.
    if (HintPaidForThisLevel()) {
        VideoRW();
        return;
    }
    if (playerData->solutions <= 0) {
        // With no hints left, the replay depends on the callback handed to ShowVideo; without an
        // ads host the tap does nothing.
        if (AdsHost::instance) AdsHost::instance->ShowVideo([this] { VideoRW(); });
        return;
    }
    // Charged before VideoRW, which passes the remaining number to the screen at its end.
    playerData->AddSolutions(-1);
    VideoRW();
}

void GameManager::VideoRW() {
    (void)localDB->GetLevelStats(playerData->level_id);
    // The restart has to come first: its CleanupLevel clears isShowingSolution and would stop a
    // playback that was already started.
    RestartLevel();
    StartSolutionPlayback();
    // From here on, another tap or a restart of this level replays the hint for free.
    hintPaidLevel_ = playerData->level_id;
    Analytics::LogEvent("Level", "Help", std::to_string(_MaxLevelCurrent()));
    if (ScreenHost::instance) ScreenHost::instance->UpdateSolutions(playerData->solutions);
}

// ---- pause protocol and bombs ----

void GameManager::SendToActors(const std::string& message, const engine::MessageArg& arg) {
    engine::Scene* scene = gameObject()->scene();
    // Obstacles get the message before balls; a parent that is not set is skipped.
    if (inPlay.obstaclesParent) scene->SendMessageToTree(inPlay.obstaclesParent, message, arg);
    if (inPlay.ballsParent) scene->SendMessageToTree(inPlay.ballsParent, message, arg);
}

void GameManager::PausePhysics() {
    // The flag pairs the messages: however often this is called, the actors get one Pause until
    // ResumePhysics has sent its Resume.
    if (physicsPaused) return;
    Log::Info("Pause Physics");
    SendToActors("Pause");
    physicsPaused = true;
}

void GameManager::ResumePhysics() {
    if (!physicsPaused) return;
    ResumeMusic();
    Log::Info("Resume Physics");
    SendToActors("Resume");
    physicsPaused = false;
}

bool GameManager::TriggerBombExplosion(BombScript* bomb) {
    Log::Info("trigger bomb explosion");
    GameHaptics::Play(GameHaptics::kExplosion);
    // Copied before the bomb and the other actors react, so the hole, the effects and the recorded
    // event share one position.
    const Vec3 pos = bomb->transform()->position();
    // The sand is cut before the actors hear of the explosion, so their reactions meet the ground
    // as it is afterwards.
    CutExplosionHoleAt(Vec2{pos.x, pos.y}, Tuning::kExplosionOuterRadius,
                       Tuning::kExplosionInnerRadius);
    SendToActors("BombDidExplode", engine::MessageArg(bomb));
    if (const Prefab* p = PrefabManager::instance->getPrefab("Explosion")) Instantiate(*p, pos);
    if (const Prefab* p = PrefabManager::instance->getPrefab("BombParty"))
        inPlay.levelObjects.push_back(Instantiate(*p, pos));
    if (replay.isRecordingSolution) {
        auto* obstacle = bomb->gameObject()->GetComponent<ObstacleScript>();
        // A bomb without an ObstacleScript is recorded with index -1.
        AppendEventEntry(SolutionPlayback(PlaybackItem::obstacle, obstacle ? obstacle->index : -1,
                                          Vec2{pos.x, pos.y}, bomb->transform()->eulerAngles().z,
                                          PlaybackAction::Explode));
    }
    return true;
}

// ---- per frame and per step ----

void GameManager::Update() {
    if (instance != this) return;
    const std::vector<engine::Touch> touches = InputHelper::GetTouches();
    // Touches are handled from the last in the list to the first.
    for (auto it = touches.rbegin(); it != touches.rend(); ++it) HandleTouch(*it);
    StepTrial();
    // Read after StepTrial, so a trial that ends in that call is already seen as over here.
    if (!trial_.active) WatchForLostLevel(engine::Time::deltaTime());
    StepTutorial(engine::Time::deltaTime());
    DropHangingHeavy();
}

void GameManager::FixedUpdate() {
    if (instance != this) return;
    // Both advance with the physics step and not with the frame, so their pace does not follow the
    // drawing rate.
    if (replay.isRecordingSolution) RecordingStep();
    if (replay.isShowingSolution) ReplayStep();
}

Vec2 GameManager::ScreenToWorld(Vec2 screen) const {
    engine::Camera* cam = camera();
    if (!cam) return screen;
    // The depth handed over is the camera's distance to the plane z = 0, where the level lies: a
    // camera at z = -10 gives 10.
    const Vec3 w =
        cam->ScreenToWorldPoint(Vec3{screen.x, screen.y, -cam->transform()->position().z});
    return Vec2{w.x, w.y};
}

// The way back from ScreenToWorld for points on z = 0. Without a camera both return their input
// unchanged, so a round trip still agrees.
Vec2 GameManager::WorldToScreen(Vec2 world) const {
    engine::Camera* cam = camera();
    if (!cam) return world;
    const Vec3 s = cam->WorldToScreenPoint(Vec3{world.x, world.y, 0});
    return Vec2{s.x, s.y};
}
