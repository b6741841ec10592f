#pragma once
// The one object through which the game reaches the level database: catalogue, statistics,
// recorded solutions, localized texts and configuration values. Opened once at start-up and
// kept for the whole run. Main thread only.
//
// Every lookup is a fresh query that returns fresh records owned by the caller. Every value is
// bound as a parameter. A failed statement or lookup logs one "MySQL error: " line and the
// call returns as if it had found or changed nothing; nothing here throws.
//
// Operations are grouped as: opening and statements (LocalDB.cpp), catalogue
// (LocalDBCatalogue.cpp), statistics and unlocking (LocalDBStats.cpp), localization
// (LocalDBLocalization.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/DatabaseProvisioner.h"
#include "data/DbRecords.h"
#include "data/IScoreKeeper.h"
#include "data/ParsedRecordCache.h"
#include "records/LevelData.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

// A value bound to a statement parameter.
class DbValue {
  public:
    DbValue(std::nullptr_t) {}
    DbValue(int v) : value_(std::int64_t{v}) {}
    DbValue(std::int64_t v) : value_(v) {}
    DbValue(float v) : value_(double{v}) {}
    DbValue(double v) : value_(v) {}
    DbValue(const char* v) : value_(std::string(v)) {}
    DbValue(std::string v) : value_(std::move(v)) {}

    void BindTo(SQLite::Statement& statement, int index) const;

  private:
    std::variant<std::nullptr_t, std::int64_t, double, std::string> value_;
};

class LocalDB {
  public:
    // Puts writableDir/databaseName in place from packageDir/databaseName (rules in
    // DatabaseProvisioner.h) and opens it. nullptr, with *error naming the path, when the
    // shipped copy cannot be read or the writable folder cannot be written. `copy` replaces
    // the file copy (tests).
    static std::unique_ptr<LocalDB> Open(const std::string& packageDir,
                                         const std::string& writableDir,
                                         const std::string& databaseName,
                                         const std::string& user_id, std::string* error = nullptr,
                                         const DatabaseProvisioner::CopyFunction& copy = {});
    // The same with the writable folder of engine::Paths and the shipped copy read through
    // engine::PackageFiles: read where it lies when the package is a folder on disk; from an
    // app bundle, staged beside the player's copy under a name of this process's own for
    // SQLite to read, and removed again.
    static std::unique_ptr<LocalDB> Open(const std::string& databaseName,
                                         const std::string& user_id, std::string* error = nullptr);
    // Opens an existing file as it is, without provisioning (tools and tests).
    static std::unique_ptr<LocalDB> OpenFile(const std::string& path, const std::string& user_id,
                                             std::string* error = nullptr);

    ~LocalDB();
    LocalDB(const LocalDB&) = delete;
    LocalDB& operator=(const LocalDB&) = delete;

    std::string databaseName;
    std::string user_id = "0";
    bool isAdmin = false;  // no flow of the game sets it

    // How long a statement waits for a lock another connection holds before it fails.
    static constexpr int kBusyTimeoutMs = 5000;
    // How often a solve is written before it counts as failed, each waiting for the lock.
    static constexpr int kSolveWriteAttempts = 3;
    // Replaces the busy timeout of this connection (tests).
    void SetBusyTimeout(int ms);

    // Called with the reason after every statement of ExecuteNonQuery that failed (a full disk, a
    // read-only file); replaces any earlier handler.
    void SetWriteFailureHandler(std::function<void(const std::string& reason)> handler) {
        onWriteFailure_ = std::move(handler);
    }

    // The writes made while one lives go to the file in one transaction, one sync in place of
    // one per statement (a level's completion writes five rows). A first solve inside it is
    // committed on its own before the score keeper hears of it. When the file stays locked
    // elsewhere, or a batch is already open, the writes go as they would without it.
    class WriteBatch {
      public:
        explicit WriteBatch(LocalDB& db) : db_(db), began_(db.BeginBatch()) {}
        ~WriteBatch() {
            if (began_) db_.EndBatch();
        }
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

      private:
        LocalDB& db_;
        bool began_;
    };

    // Receives first-time solves (DidSolveLevel); not owned, must outlive its use here.
    void SetScoreKeeper(IScoreKeeper* keeper) { scoreKeeper_ = keeper; }

    // --- Statements and small tables ---

    // Runs one statement that returns no rows. A failure logs "MySQL error: " and its text at
    // error level; the caller carries on. Returns true when the statement ran.
    bool ExecuteNonQuery(const std::string& sql, const std::vector<DbValue>& values = {});
    // The same, tried up to `attempts` times while another connection keeps the file locked.
    bool ExecuteRetried(const std::string& sql, const std::vector<DbValue>& values, int attempts);
    // last_change of the named Version row; "2019-01-01 00:00:00" when there is none.
    std::string GetVersion(const std::string& name);
    // Sets (or inserts) the named Version row.
    void UpdateVersion(const std::string& name, const std::string& last_change);
    // val of the app_config row; "" when there is none.
    std::string GetAppConfigString(const std::string& prop);
    // val read as a decimal integer; defaultValue when there is none or it is not an integer.
    int GetAppConfigInt(const std::string& prop, int defaultValue);

    // --- Catalogue ---

    // The row with that id, live or hidden, or none.
    std::optional<Level> GetLevelForID(int level_id);
    std::optional<Stage> GetStageForID(int stage_id);
    // Live stages by ascending id.
    std::vector<Stage> GetStages();
    // Live levels of the stage by ascending sort_order (negative first), then id.
    std::vector<Level> GetStageLevels(int stage_id);
    // The ids of GetStageLevels, in its order, without reading the rows (a row carries the
    // whole level).
    std::vector<int> GetStageLevelIds(int stage_id);
    // The ids of every live level of every live stage in running order: GetStages, each with
    // its GetStageLevelIds, in one query.
    std::vector<int> GetLiveLevelIds();
    // A live level as the stage screen lists it: its catalogue row without leveldata (by far
    // the longest part of the row, which a listing never reads) and its statistics row, if any.
    struct ListedLevel {
        Level level;
        std::optional<LevelStats> stats;
    };
    // The stage's live levels in the order of GetStageLevels, each with its statistics, read
    // in one query.
    std::vector<ListedLevel> GetStageListing(int stage_id);
    // One stage's part of the whole catalogue, read in one pass: the stage screen would
    // otherwise read the catalogue twice for every stage.
    struct StageListing {
        std::vector<ListedLevel> levels;  // as GetStageListing lists them
        // The level that decides whether the stage is locked (IsStageLocked), if any.
        std::optional<int> firstLevelId;
    };
    // Every stage that has levels, live or hidden, by stage id.
    std::map<int, StageListing> GetCatalogueListing();
    // stage_id of a live level; 0 for a hidden or unknown one.
    int GetStageIDforLevel(int level_id);
    // The next live level after level_id in its stage; past the stage's end, when
    // checkNextStage, the first live level of the next live stage that is not locked; else 0.
    // 0 for an unknown level or one in no stage.
    int FindNextLevelIDInStage(int level_id, bool checkNextStage);
    // "Level 2-3": the localized "Level" and the level's place; "Level ID: 1150" for a hidden
    // level or one in no stage.
    std::string GetNameOfLevel(int level_id);
    // The same for a row already read.
    std::string NameOfLevel(const Level& level);
    // The one form a level is named by everywhere: "2-3", its stage id and its position among
    // the stage's live levels; empty for a hidden level or one in no stage.
    std::string GetPlaceOfLevel(int level_id);
    std::string PlaceOfLevel(const Level& level);
    // The place of the `position`-th (from 1) live level of stage `stage_id`: "2-3"; in the
    // player's own stages the position alone.
    static std::string PlaceName(int stage_id, int position);
    // A new description of the level with its recorded solution. An unknown or unreadable
    // level falls back to level 1000, and to an empty default level when 1000 fails too.
    // *served, when given, is the row of the level served (level_id's, or 1000's after a
    // fallback) without its leveldata; only its id when no row could be read.
    LevelData GetLevelDataForID(int level_id, Level* served = nullptr);
    std::optional<LevelSolution> GetLevelSolution(int level_id);
    // Sets the level's LevelSolution row, inserting it when there is none.
    void UpdateSolution(int level_id, const std::string& solution, const std::string& last_change,
                        int uploaded);
    // A new Level row: creator is user_id read as a decimal integer (0 if it is not one),
    // uploaded 0, no last_change or leveldata.
    void InsertNewLevel(int level_id, int stage_id, float sort_order, int state);
    // Sets every column of the row; a new row is inserted with uploaded 1 whatever is passed.
    void UpdateLevel(int level_id, int stage_id, float sort_order, int creator,
                     const std::string& last_change, int state, const std::string& leveldata,
                     int uploaded);
    // Sets leveldata and uploaded of an existing row; a missing level is logged, not inserted.
    void UpdateLevelData(int level_id, const std::string& leveldata, int uploaded);
    // Sets every column of the stage's row, inserting it when there is none.
    void UpdateStage(const Stage& stage);

    // --- Statistics and unlocking ---

    // The level's row, or none; never creates one.
    std::optional<LevelStats> GetLevelStats(int level_id);
    // The level's row, created with every column 0 when missing. Any id is accepted.
    LevelStats GetOrCreateLevelStats(int level_id);
    // Records a solve; true the first time, which also raises the score and unlocks stages.
    bool DidSolveLevel(int level_id);
    // Counts a restart while the level is unsolved.
    void DidRestartLevel(int level_id);
    // Adds the whole seconds of timeSpent while the level is unsolved.
    void AddTimeSpent(int level_id, float timeSpent);
    // Sets unlocked; writes nothing when it already is.
    void UnlockLevel(int level_id);
    // Clears unlocked, solved, time_spent and restarts; solved_times, stars and
    // solution_unlocked stay.
    void LockLevel(int level_id);
    void SetLevelStars(int level_id, int stars);
    // Sets solution_unlocked when the level has a row; no row, no change.
    void UnlockSolution(int level_id);
    // Unlocks the first level of every live stage whose threshold playerScore has reached.
    void CheckUnlockStages(int playerScore);
    // Locked when the stage has no first level (lowest sort_order >= 0, live or not) or that
    // level has no unlocked row.
    bool IsStageLocked(int stage_id);
    // Always 0: no newly unlocked stage is ever announced.
    int NextStageWillBeUnlocked() { return 0; }
    // Solved live levels of live stages, the player's own levels left out.
    int GetNumberOfSolvedLevels();
    // Live levels of live stages, the player's own levels left out.
    int GetNumberOfStageLevels();

    // --- The player's own and imported levels (LocalDBOwn.cpp) ---
    // They live in two stages of their own, after every shipped stage, with ids from
    // kFirstOwnLevelId on; provisioning carries them over a catalogue update. Their solves
    // never raise the score: a player could otherwise make the stages open themselves.

    static constexpr int kImportedStage = 998;  // "Imported"
    static constexpr int kMyLevelsStage = 999;  // "My levels", shown last
    static constexpr int kFirstOwnLevelId = 1000000;
    static bool IsOwnLevel(int level_id) { return level_id >= kFirstOwnLevelId; }
    static bool IsOwnStage(int stage_id) {
        return stage_id == kImportedStage || stage_id == kMyLevelsStage;
    }
    // Stores the level in stage_id (one of the two) under level_id, or under a new id when
    // level_id is 0, with its solution as the proof when `proven`. Unlocks it. Returns the id,
    // or 0 when nothing could be written (then nothing was).
    int SaveOwnLevel(int level_id, int stage_id, int creator, const LevelData& level,
                     int theme_index, bool proven);
    std::optional<OwnLevel> GetOwnLevel(int level_id);

    // --- Localization ---

    // The row for exactly this key and language, or none.
    std::optional<LocalizationLanguage> GetLocalizationForKey(const std::string& key,
                                                              const std::string& language);
    // Sets the text, inserting the row when there is none; texts are stored unchanged.
    void UpdateLocalization(const std::string& key, const std::string& language,
                            const std::string& val);

  private:
    static std::unique_ptr<LocalDB> OpenProvisioned(const std::string& shipped,
                                                    const std::string& path,
                                                    const std::string& user_id, std::string* error,
                                                    const DatabaseProvisioner::CopyFunction& copy);
    LocalDB(std::unique_ptr<SQLite::Database> connection, std::string databaseName,
            std::string user_id);

    template <typename Record>
    std::vector<Record> Query(const char* sql, const std::vector<DbValue>& values);
    template <typename Record>
    std::optional<Record> QueryOne(const char* sql, const std::vector<DbValue>& values);
    int CountQuery(const char* sql);
    std::vector<ListedLevel> ReadListing(const std::string& sql,
                                         const std::vector<DbValue>& values);

    // The level with the lowest non-negative sort_order of the stage, live or not: its id and
    // whether its statistics row has it unlocked. None when the stage has no such level.
    struct FirstLevel {
        int id = 0;
        bool unlocked = false;
    };
    std::optional<FirstLevel> FirstLevelOfStage(int stage_id);
    // Reads a level's JSON; false (one error line with the id) when it is not a valid level.
    bool ReadLevelData(const Level& level, LevelData* out);
    void AttachSolution(int level_id, LevelData& levelData);

    // The lookups' statements, prepared once per text and reset after every use: screens run
    // the same lookup for every level of a stage.
    SQLite::Statement& Prepared(const char* sql);
    // The first column of every row of `sql` with its two parameters bound, as integers;
    // empty (one error line) when the query fails.
    std::vector<int> IdQuery(const char* sql, int first, int second);

    bool BeginBatch();
    // Commits the open batch; a failed commit is rolled back and reported as a failed write.
    // False when it failed.
    bool EndBatch();

    std::unique_ptr<SQLite::Database> _connection;
    bool batchOpen_ = false;
    std::map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
    IScoreKeeper* scoreKeeper_ = nullptr;
    std::function<void(const std::string&)> onWriteFailure_;
    // A level read on entry is read again by the build and by a restart; a few are enough.
    ParsedRecordCache<LevelData> levelCache_{4};
    ParsedRecordCache<Solution> solutionCache_{4};
};
