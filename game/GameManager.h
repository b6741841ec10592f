#pragma once
// GameManager: the one controller of a play session. It opens the database, loads the themes,
// builds levels (LevelBuilder.cpp), digs on touch (TouchDigging.cpp), counts delivered balls,
// records solves, runs the pause protocol and bomb explosions, and records and replays
// solutions (SolutionDriver.cpp).
//
// Index of this class's files:
//   GameManager.cpp    creation, start, level flow, deliveries, hints, pause, bombs, step driver
//   LevelBuilder.cpp   SetupLevel and the sand grid
//   TouchDigging.cpp   HandleTouch
//   SolutionDriver.cpp recording and replay of solutions (cursors: SolutionCursor.h)
//   GameManagerFront.cpp what the screens ask and read (PlayFront.h)
//   PlayAids.cpp       stars of a solve, hints earned by stars, undo of a stroke, the
//                      lost-level prompt, the first-level tutorial hand, haptics
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorHost.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "game/LevelSnapshot.h"
#include "game/LostLevelWatch.h"
#include "game/PlayFront.h"
#include "game/PlayerData.h"
#include "game/ScreenHost.h"
#include "game/SolutionCursor.h"
#include "game/ThemePack.h"
#include "game/TutorialHand.h"
#include "records/LevelData.h"
#include "terrain/TerrainHost.h"
#include "terrain/TerrainService.h"

class LocalDB;
class BallScript;
class BombScript;
class SolutionScript;
class PlayerScoreKeeper;

namespace engine {
class AudioSource;
class Preferences;
}  // namespace engine

class GameManager : public engine::Behaviour,
                    public ActorHost,
                    public TerrainHost,
                    public PlayFront {
  public:
    static inline engine::Current<GameManager> instance;
    GameManager();
    ~GameManager() override;

    // ---- set up in the scene before creation ----
    SolutionScript* solutionArrow = nullptr;
    engine::GameObject* marker = nullptr;
    engine::GameObject* tutHand = nullptr;
    engine::AudioSource* sandLoopSourceObj = nullptr;
    engine::AudioSource* musicSource = nullptr;
    engine::AudioSource* goalSource = nullptr;  // the chime of a ball coming home
    engine::MaterialPtr frameMaterial;
    engine::Camera* mainCamera = nullptr;  // null: Camera::main()
    // Where the theme pack, the database and preferences come from.
    std::string themePackPath;  // default: <package>/ThemePack.json
    bool logThemePack = true;

    // ---- state ----
    std::unique_ptr<LocalDB> localDB;
    std::unique_ptr<PlayerData> playerData;
    ThemePack themePack;
    // Levels built in this run (each entry into a level builds it once).
    std::int64_t levelBuilds = 0;
    std::int32_t mainMenuLevelID = GameGlobals::mainMenuLevelWide;
    // Set by PausePhysics and cleared by ResumePhysics and by CleanupLevel (the next level's
    // actors start awake).
    bool physicsPaused = false;
    float scale = 100;
    // The running number each stage's levels start after, by stage id: 40 zeros at start, grown
    // and filled by the stage card as it numbers a stage's levels.
    std::vector<std::int32_t> _levelEachStage;
    // Set when start-up could not open the database or the themes; the message names the path.
    std::string startupError;

    // The level being played. Written only where a level is entered or built: an entry
    // (SwitchToLevel, StartLevel, SetupMainMenu, BuildStill, a trial) sets levelData, SetupLevel
    // builds it and sets the rest; CleanupLevel destroys and forgets levelObjects, while
    // levelData stays for the restart that builds it again. Between two builds levelObjects holds
    // every object made for the level, built or spawned since (parties), and nothing else;
    // levelData is the level as played (a recording writes its solution into it).
    struct LevelInPlay {
        std::unique_ptr<LevelData> levelData;
        Theme theme;
        std::vector<engine::GameObject*> levelObjects;
        std::int32_t totalBalls = 0;
        std::int32_t lastLevel_id = 0;
        // The running number of the level entered from the catalogue, as its plate shows it; set
        // on each entry and by Play, never reset (the title level keeps the last one).
        std::int32_t _CurrentLevelPlay = 1;
        // The three parents of level content, found when a level is built.
        engine::GameObject* soilParentObj = nullptr;
        engine::GameObject* obstaclesParent = nullptr;
        engine::GameObject* ballsParent = nullptr;
    };
    LevelInPlay inPlay;

    // This try at the level in play. Each build starts one (ResetAttempt, the balls counted,
    // lastActiveTime = now, the tutorial begun) and CleanupLevel ends it; an undo puts ballsLeft,
    // starsCollected and wrongDeliveries back to what they were as the stroke began (the
    // snapshots, private below, belong to the attempt too). Only the fingers outlive a rebuild:
    // touchingFingers counts the fingers down on the field, never below 0, and a finger held
    // through a restart still lifts.
    struct Attempt {
        std::int32_t ballsLeft = 0;
        // When the player last lifted a finger, or when the level was built (game seconds).
        float lastActiveTime = 0;
        std::int32_t touchingFingers = 0;
        engine::Vec2 fromTouchPos;
        // Heavy obstacles a stroke passed close under (with the height of the channel's middle
        // line there), and the game time after the lift at which to look whether one hangs on
        // lips of sand over that channel (-1: nothing to look at).
        struct HeavyNear {
            engine::GameObject* obstacle = nullptr;
            float channelY = 0;
        };
        std::vector<HeavyNear> heavyNear;
        float heavyCheckAt = -1;
        // Fingers (a bit per finger id) that came down while a card held the field: they are
        // the interface's until they lift, however far they move, and outlive a rebuild too.
        std::uint32_t cardFingers = 0;
        // Stars the balls took; none count once a hint replay or a recording ran in this attempt
        // (the replay shows the way; the stars are the player's).
        std::int32_t starsCollected = 0;
        bool hintUsedThisAttempt = false;
        // Balls that came to rest in a basket of another colour, or popped.
        std::int32_t wrongDeliveries = 0;
        std::int32_t undosUsed = 0;
        LostLevelWatch lostLevel;
        TutorialHand tutorial;
        // The section whose drag the tutorial traces (-1: none), and whether its path is drawn.
        int tutorialSection = -1;
        bool tutorialPathShown = false;
    };
    Attempt attempt;

    // The hint replay and the recording of a solve, both walking levelData's solution through
    // `cursor`. Each start resets the cursor; isShowingSolution ends with the replay, with
    // CleanupLevel and with a trial; isRecordingSolution ends with the recording (saved, then
    // the level rebuilt) and with a trial. The cursor is valid for the solution it started on.
    struct Replay {
        bool isRecordingSolution = false;
        bool isShowingSolution = false;
        SolutionCursor cursor;
    };
    Replay replay;
    // The current section's two lists through the cursor (nullptr when no recording or replay
    // has a section); valid until the solution changes.
    std::vector<SolutionPlaybackFrame>* playbackFrames() const;
    std::vector<DragPos>* dragList() const;

    // ---- stars, undo, lost level (PlayAids.cpp) ----
    // The stars of the last solve as the level-complete panel shows them, and how many of
    // them were new (above the level's best before).
    std::int32_t lastSolveStars = 0;
    std::int32_t lastSolveNewStars = 0;
    static constexpr int kUndosPerAttempt = 3;
    static constexpr int kStarsPerHint = 9;

    int _MaxLevelCurrent() const override;
    void Set_MaxLevelCurrent(int value) override;

    // What the player is told, once a run, when a statistic or the score could not be written.
    static constexpr const char* kProgressNotSaved = "progress cannot be saved";
    // A write of progress failed: logs the reason every time, and the first time shows the
    // player kProgressNotSaved.
    void ProgressCannotBeSaved(const std::string& reason);
    bool progressWarningShown() const { return progressWarningShown_; }
    void ShowProgressWarning();
    // Raises the stored score to the number of solved live levels when it fell behind (a kill
    // between the solve and the score write) and unlocks what that score reaches.
    void HealScore();

    // ---- operations ----
    void InitLocalDB();
    void LoadThemePack();
    void SetTheme(int themeIndex);
    void SetupMainMenu() override;
    void SwitchToLevel(int level_id, const LevelData* levelDataIn, bool levelEditor);
    void StartLevel(int level_id) override;
    void RestartLevel();
    void RestartLevelWithTheme(int themeIndex);
    void CleanupLevel();
    // Builds the level; themeIndex < 0 looks the level's theme up (ThemeOfLevel), which an entry
    // has already read and passes.
    void SetupLevel(int level_id, const LevelData& levelDataIn, int themeIndex);
    void BallEnteredBasket(BallScript* ball, const BallItem& basketItem,
                           bool correctColor) override;
    void LevelUp() override;
    void SkipLevel() override;
    // 1-based position of a live level over all live stages; 0 when it is not listed.
    int RunningNumberOf(int level_id);
    void RestartButtonTapped() override;
    void HintButtonTapped() override;
    void VideoRW() override;
    // The stage the last solve opened by raising the score (0: none).
    int StageOpenedBySolve() const override { return stageOpened_; }
    // The name of the level in play ("Level 4-1"), the one every screen shows; set on every
    // entry into a level.
    const std::string& LevelName() const override { return levelName_; }
    // The hint of the level in play is paid for: it replays free until the level is solved or
    // left, and a restart replays it.
    bool HintPaidForThisLevel() const override;
    void PlayButtonTapped() override;
    void PausePhysics() override;
    void ResumePhysics() override;
    bool TriggerBombExplosion(BombScript* bomb) override;
    void StarCollected(engine::GameObject* star) override;
    // A popped ball is lost like one in a wrong basket: only undo or restart mends it.
    void BallPopped(BallScript* ball, engine::Vec3 at) override;
    void SwitchPressed(ObstacleScript* switchObstacle) override;
    void HandleTouch(const engine::Touch& touch);

    // Stars: the Star obstacles of the level in play (at most three count).
    int StarsAvailable() const override;
    int StarsTaken() const override { return attempt.starsCollected; }
    // Stores the best star count of a solve and earns hint credits for new stars.
    void RecordSolveStars(int level_id);
    // Adds `newStars` to the player's total of first-time stars; each ninth earns a hint.
    void AwardNewStars(int newStars);
    // Undo: the level as it was just before the last stroke began.
    bool CanUndo() const override;
    int undosLeft() const override { return kUndosPerAttempt - attempt.undosUsed; }
    bool UndoLastStroke() override;
    // The first-level tutorial hand runs on this level for this player.
    bool WantsTutorial() const;

    // ---- a level played from memory, outside the catalogue (LevelTrial.cpp; PlayFront) ----
    void BuildStill(const LevelData& level, int themeIndex) override;
    void BeginTrial(const LevelData& level, int themeIndex, TrialKind kind,
                    TrialDone done) override;
    void RestartTrial() override;
    void EndTrial() override;
    bool inTrial() const { return trial_.active; }
    // Game seconds a proof may take to bring the last ball home: its recorded steps and drags
    // at their pace, and time for the balls to roll in after its last step.
    static float ProofBoundSeconds(const Solution& proof);
    LevelData GetLevelDataForID(int level_id) override;
    int ThemeOfLevel(int level_id) override;
    std::optional<OwnLevel> GetOwnLevel(int level_id) override;
    int SaveOwnLevel(int level_id, int stage_id, int creator, const LevelData& level,
                     int theme_index, bool proven) override;

    // Recording and replay.
    void BeginRecordSolution();
    void EndRecordSolution();
    void StartSolutionPlayback();
    // The replay is waiting for the player to trace dragList from solutionDragIndex.
    bool IsWaitingForDrag() const;
    // Screen pixels of a world point through the main camera (the bot's finger).
    engine::Vec2 WorldToScreen(engine::Vec2 world) const override;
    engine::Vec2 ScreenToWorld(engine::Vec2 screen) const override;

    // The rest of PlayFront (GameManagerFront.cpp).
    void EnterLevel(int level_id) override;
    void ResumeMusic() override;
    engine::AudioSource* music() const override { return musicSource; }
    bool ToggleLevelLock(int level_id) override;
    const LevelData* levelInPlay() const override { return inPlay.levelData.get(); }
    int levelInPlayId() const override { return inPlay.lastLevel_id; }
    int CurrentLevelPlay() const override { return inPlay._CurrentLevelPlay; }
    int LastSolveStars() const override { return lastSolveStars; }
    bool IsReplaying() const override {
        return replay.isShowingSolution || replay.isRecordingSolution;
    }
    std::vector<Stage> GetStages() override;
    int GetStageIDforLevel(int level_id) override;
    int FindNextLevelIDInStage(int level_id) override;
    std::string GetNameOfLevel(int level_id) override;
    std::string GetPlaceOfLevel(int level_id) override;
    std::optional<Level> GetLevelForID(int level_id) override;
    std::optional<Stage> GetStageForID(int stage_id) override;
    std::vector<Level> GetStageLevels(int stage_id) override;
    int GetNumberOfStageLevels() override;
    const std::vector<Theme>& themes() const override { return themePack.themeList; }
    bool isAdmin() override;
    int level_id() const override { return playerData ? playerData->level_id : 0; }
    int score() const override { return playerData ? playerData->score : 0; }
    int solutions() const override { return playerData ? playerData->solutions : 0; }
    std::optional<LevelStats> GetLevelStats(int level_id) override;
    int StarsAvailable(int level_id) override;
    bool IsStageLocked(int stage_id) override;
    int StarsCollectedInStage(int stage_id) override;
    int GetNumberOfSolvedLevels() override;
    int NextStageWillBeUnlocked() override;
    std::vector<StageLevelView> OpenStageCard(const Stage& stage) override;
    std::vector<StageLevelView> OpenStageSection(const Stage& stage) override;
    std::vector<StageCardView> OpenStageCards(const std::vector<Stage>& stages) override;

    // The cut operations, under the names the level code uses.
    TerrainService& terrain() { return *terrain_; }
    void CutRoundHoleAt(engine::Vec2 p, float r, bool animated = false) {
        terrain_->CutRoundHoleAt(p, r, animated);
    }
    void CutRoundedLine(engine::Vec2 a, engine::Vec2 b, float r, bool animated = false) {
        terrain_->CutRoundedLine(a, b, r, animated);
    }
    void CutExplosionHoleAt(engine::Vec2 p, float o, float i) {
        terrain_->CutExplosionHoleAt(p, o, i);
    }

    // ActorHost.
    const LevelData* currentLevel() const override { return inPlay.levelData.get(); }
    engine::Transform* gameViewRect() const override {
        engine::GameObject* view =
            ScreenHost::instance ? ScreenHost::instance->gameViewObject() : nullptr;
        return view ? view->transform() : nullptr;
    }
    // TerrainHost.
    engine::Transform* soilParent() override {
        return inPlay.soilParentObj ? inPlay.soilParentObj->transform() : nullptr;
    }
    void AddLevelObject(engine::GameObject* obj) override { inPlay.levelObjects.push_back(obj); }
    engine::TexturePtr sandTexture() override { return inPlay.theme.texture; }
    bool soundOn() override;
    engine::AudioSource* sandLoopSource() override { return sandLoopSourceObj; }
    bool isHighEnd() override;

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    struct Trial {
        bool active = false;
        TrialKind kind = TrialKind::RecordSolve;
        LevelData level;
        int themeIndex = 0;
        TrialDone done;
        float startTime = 0;
        float bound = 0;                    // game seconds before a proof counts as failed
        engine::GameObject* bot = nullptr;  // the proof's finger
        int verdict = -1;  // -1 none yet, 0 failed, 1 solved: reported by the update
        Solution solve;
    };
    void StartTrialRun();
    void FinishTrial(bool solved);
    void StepTrial();
    void StopTrialBot();
    Trial trial_;
    // The parts of one touch event (TouchDigging.cpp), each with its owner.
    bool MeantForTheInterface(const engine::Touch& touch);
    void FingerDown();
    void FingerUp();
    void CountActiveTime();
    bool SolutionTakesMove(const std::vector<engine::Vec2>& path, engine::Vec2 cur);
    void Dig(engine::Vec2 from, const std::vector<engine::Vec2>& path);
    // One stretch of a finger's (or a hint's) channel, and the sand it leaves under a heavy
    // obstacle just above it.
    void DigLine(engine::Vec2 from, engine::Vec2 to);
    void NoteHeavyNear(engine::Vec2 from, engine::Vec2 to);
    void DropHangingHeavy();
    void PushUndoSnapshot();
    void ResetAttempt();
    void WatchForLostLevel(float dt);
    LostLevelWatch::Situation LostSituation() const;
    void StepTutorial(float dt);
    void BeginTutorial();
    void RecordingStep();
    void ReplayStep();
    void FollowDrag(engine::Vec2 cur);
    void CloseRecordedSection();
    void AdvanceReplaySection();
    void AppendEventEntry(const SolutionPlayback& entry);
    void SendToActors(const std::string& message, const engine::MessageArg& arg = {});
    void BuildSand(const LevelData& level, float aspect);
    void RoundInnerCorners(const LevelData& level);
    void BuildBallsAndBaskets(const LevelData& level);
    void BuildObstacles(const LevelData& level);
    // Cuts the sand the kind of `o` clears around it (the title words: around `obj`'s shape).
    void ClearAroundObstacle(engine::GameObject* obj, const Obstacle& o);
    void ApplyTheme();
    engine::Camera* camera() const;
    std::unique_ptr<TerrainService> terrain_;
    engine::Preferences* prefs_ = nullptr;
    std::unique_ptr<PlayerScoreKeeper> scoreKeeper_;
    // Snapshots taken as strokes began, newest last; the oldest is reused when full.
    std::vector<LevelSnapshot> undoStack_;
    std::size_t undoDepth_ = 0;
    std::string levelName_;
    int stageOpened_ = 0;
    // Records the solve; notes the stage it opened.
    bool SolveAndNoteOpenedStage(int level_id);
    // What an entry reads of the level it enters, once, for everything after it: the
    // description (`given`, or read), the row of the level served (1000's after a fallback; only
    // the id when there is none) and the theme it is played in.
    struct EnteredLevel {
        LevelData data;
        Level row;
        int themeIndex = 0;
    };
    EnteredLevel ReadEntry(int level_id, const LevelData* given = nullptr);
    // The theme of a level from its row: an own level's own, else its stage's (the first
    // stage's when it is in none).
    int ThemeOf(const Level& row);
    // Names the level entered and gives it its running number.
    void NameLevel(const Level& row);
    // The level whose hint was paid for in this visit (0: none).
    int hintPaidLevel_ = 0;
    // Forgets a paid hint when `level_id` is another level than the one it was paid for.
    void EnteringLevel(int level_id);
    // The level SwitchToLevel has just built while it enters the game view (0: none).
    int enteringLevel_ = 0;
    bool progressWarningShown_ = false;
    bool progressWarningPending_ = false;  // to be shown once the screens are up
};
