#pragma once
// The screens' one way into play (ui/, ads/): what they may ask of the play session (enter a
// level, restart, leave, skip, hint, undo, pause) and what they may read of the catalogue and of
// the player's progress. The game manager implements it; the screens never hold the database
// or the manager's fields. Main thread only; every call works at once unless it says otherwise.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DbRecords.h"
#include "engine/core/Current.h"
#include "game/ThemePack.h"
#include "records/LevelData.h"

namespace engine {
class AudioSource;
}

// One level of a stage as its card or list section shows it, after the unlocking that showing
// the stage brings (the first level of a stage the score reaches, the level after a solved one).
struct StageLevelView {
    Level level;                      // the catalogue row without leveldata
    std::optional<LevelStats> stats;  // as read before this showing unlocked anything
    int starsAvailable = 0;           // the Star obstacles the level holds, at most three
    bool unlocked = false;
    bool solved = false;
    int position = 0;       // 1-based among the stage's live levels
    int runningNumber = 0;  // the number on the cell (stage cards only; 0 in list sections)
};

// A card of the stage picker: its levels as OpenStageCard gives them, and whether the stage is
// locked once they were opened.
struct StageCardView {
    std::vector<StageLevelView> levels;
    bool locked = true;
};

class PlayFront {
  public:
    virtual ~PlayFront() = default;
    static inline engine::Current<PlayFront> instance;

    // ---- entering, leaving and driving play ----

    // Enters a level as a level cell does: its running number becomes _CurrentLevelPlay (kept
    // for a level in no live stage), the level is built once and the game view entered.
    virtual void EnterLevel(int level_id) = 0;
    // Entering the game view: builds the player's level unless it was built for this entry.
    virtual void StartLevel(int level_id) = 0;
    // The title's level behind the title screens (built only when it is not the one in play).
    virtual void SetupMainMenu() = 0;
    virtual void PlayButtonTapped() = 0;
    virtual void RestartButtonTapped() = 0;
    // The level after the one in play (nothing when there is none), and the skip button's way
    // there, which unlocks it first.
    virtual void LevelUp() = 0;
    virtual void SkipLevel() = 0;
    // The hint button (spends a credit or asks for a video), and the replay a watched video
    // grants.
    virtual void HintButtonTapped() = 0;
    virtual void VideoRW() = 0;
    // Takes the level back to just before the last stroke; false when there is none to undo.
    virtual bool UndoLastStroke() = 0;
    virtual void PausePhysics() = 0;
    virtual void ResumePhysics() = 0;
    // Plays the tune when music is on and it is not playing already.
    virtual void ResumeMusic() = 0;
    virtual engine::AudioSource* music() const = 0;
    // The highest running number reached ("keyMaxLevel"), raised by the level-complete flow.
    virtual int _MaxLevelCurrent() const = 0;
    virtual void Set_MaxLevelCurrent(int value) = 0;
    // Developers only: locks an unlocked level or unlocks a locked one; true when it is now
    // unlocked.
    virtual bool ToggleLevelLock(int level_id) = 0;

    // ---- the attempt in play ----

    // The description of the level built last (none before the first build), valid until the
    // next build, and that level's id (the title's level too).
    virtual const LevelData* levelInPlay() const = 0;
    virtual int levelInPlayId() const = 0;
    // The name of the level in play ("Level 4-1"), the one every screen shows.
    virtual const std::string& LevelName() const = 0;
    // Running number (1-based over all live stages) of the level being played.
    virtual int CurrentLevelPlay() const = 0;
    // Stars of the level in play (at most three), and those the last solve took.
    virtual int StarsAvailable() const = 0;
    // Stars the balls took in this attempt so far.
    virtual int StarsTaken() const = 0;
    virtual int LastSolveStars() const = 0;
    virtual bool CanUndo() const = 0;
    virtual int undosLeft() const = 0;
    // The hint of the level in play is paid for: it replays free until solved or left.
    virtual bool HintPaidForThisLevel() const = 0;
    // A hint replay or a recording runs: the player's own aids step aside.
    virtual bool IsReplaying() const = 0;

    // ---- the catalogue (read only) ----

    virtual std::vector<Stage> GetStages() = 0;
    virtual int GetStageIDforLevel(int level_id) = 0;
    // The next level in running order (into the next unlocked stage), or 0.
    virtual int FindNextLevelIDInStage(int level_id) = 0;
    virtual std::string GetNameOfLevel(int level_id) = 0;
    // "4-1", the one form a level is named by ("" for a level in no live stage).
    virtual std::string GetPlaceOfLevel(int level_id) = 0;
    virtual std::optional<Level> GetLevelForID(int level_id) = 0;
    virtual std::optional<Stage> GetStageForID(int stage_id) = 0;
    // The live levels of a stage in listing order.
    virtual std::vector<Level> GetStageLevels(int stage_id) = 0;
    virtual int GetNumberOfStageLevels() = 0;
    virtual const std::vector<Theme>& themes() const = 0;
    virtual bool isAdmin() = 0;

    // ---- the player's progress (read only, but for the unlocking of the stage views) ----

    // The player's level, score and hint credits.
    virtual int level_id() const = 0;
    virtual int score() const = 0;
    virtual int solutions() const = 0;
    virtual std::optional<LevelStats> GetLevelStats(int level_id) = 0;
    // Stars a level of the catalogue holds (0 for an unknown one).
    virtual int StarsAvailable(int level_id) = 0;
    virtual bool IsStageLocked(int stage_id) = 0;
    // The best stars collected over a stage's levels.
    virtual int StarsCollectedInStage(int stage_id) = 0;
    virtual int GetNumberOfSolvedLevels() = 0;
    virtual int NextStageWillBeUnlocked() = 0;
    // The stage the last solve opened by raising the score (0: none).
    virtual int StageOpenedBySolve() const = 0;
    // The levels of a stage for its card on the stage picker, numbered in running order as the
    // cards are set up, and for its section of the stage list (numbered by the section itself).
    virtual std::vector<StageLevelView> OpenStageCard(const Stage& stage) = 0;
    virtual std::vector<StageLevelView> OpenStageSection(const Stage& stage) = 0;
    // The picker's cards: OpenStageCard then IsStageLocked for each stage in turn, from one
    // read of the catalogue.
    virtual std::vector<StageCardView> OpenStageCards(const std::vector<Stage>& stages) = 0;

    // ---- the level editor and the import of shared levels ----

    // The editor's picture of a level: built afresh in the field in `themeIndex` and held
    // still (the actors paused), as after every edit.
    virtual void BuildStill(const LevelData& level, int themeIndex) = 0;
    // A level played from memory, outside the catalogue: the editor's test (the player's solve
    // recorded as the level's proof) and the check of an imported level (its proof replayed by
    // the bot, as a hint is). Statistics, the score and the player's current level are left
    // alone. `done` is called once, from a frame's update, with whether the level was solved
    // and the solve (the recording, or the proof).
    enum class TrialKind { RecordSolve, ReplayProof };
    using TrialDone = std::function<void(bool solved, const Solution& solve)>;
    virtual void BeginTrial(const LevelData& level, int themeIndex, TrialKind kind,
                            TrialDone done) = 0;
    // Builds the trial's level afresh and starts over (a new recording, or the proof again).
    virtual void RestartTrial() = 0;
    // Leaves the trial without a verdict; `done` is not called.
    virtual void EndTrial() = 0;
    // World units and screen pixels through the main camera.
    virtual engine::Vec2 WorldToScreen(engine::Vec2 world) const = 0;
    virtual engine::Vec2 ScreenToWorld(engine::Vec2 screen) const = 0;
    // A level of the catalogue or of the player's, with its recorded solution (the editor
    // copies it), and the theme it is played in.
    virtual LevelData GetLevelDataForID(int level_id) = 0;
    virtual int ThemeOfLevel(int level_id) = 0;
    // What is kept of a level the player made or imported (none for the catalogue's).
    virtual std::optional<OwnLevel> GetOwnLevel(int level_id) = 0;
    // Stores a level of the player's (see LocalDB::SaveOwnLevel): its id, or 0 when nothing
    // could be written.
    virtual int SaveOwnLevel(int level_id, int stage_id, int creator, const LevelData& level,
                             int theme_index, bool proven) = 0;
};
