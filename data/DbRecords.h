#pragma once
// One record type per table of the level database; each field is the column of the same name,
// and each record's column list (its TableOf, right below it) names them in table order.
// Records are plain values owned by whoever read them: changing one changes no row.
#include <string>

#include "data/TableColumns.h"

// A level of the catalogue. Live when state is 2.
struct Level {
    int id = 0;
    int stage_id = 0;      // 0 or less: in no stage
    float sort_order = 0;  // ascending within the stage; negative never counts as a stage's first
    int creator = 0;       // user id of the author
    std::string last_change;  // "2019-01-01 00:00:00"
    int state = 0;
    std::string leveldata;  // LevelData as JSON
    int uploaded = 0;       // 0 while a change made on the device has not been uploaded
};
template <>
struct db::TableOf<Level> {
    static constexpr auto table = db::MakeTable<Level>(
        "Level", DB_KEY(Level, id), DB_COLUMN(Level, stage_id), DB_COLUMN(Level, sort_order),
        DB_COLUMN(Level, creator), DB_COLUMN(Level, last_change), DB_COLUMN(Level, state),
        DB_COLUMN(Level, leveldata), DB_COLUMN(Level, uploaded));
};

// A stage of the catalogue. Live when state is 2; ids are the stage numbers 1, 2, 3...
struct Stage {
    int id = 0;
    std::string title;
    std::string last_change;
    int state = 0;
    int theme_index = 0;    // index into the theme pack's themes
    std::string stagedata;  // free text, not interpreted
    int required_score_to_unlock = 0;
};
template <>
struct db::TableOf<Stage> {
    static constexpr auto table = db::MakeTable<Stage>(
        "Stage", DB_KEY(Stage, id), DB_COLUMN(Stage, title), DB_COLUMN(Stage, last_change),
        DB_COLUMN(Stage, state), DB_COLUMN(Stage, theme_index), DB_COLUMN(Stage, stagedata),
        DB_COLUMN(Stage, required_score_to_unlock));
};

// Play statistics of one level; flags are 0 or 1.
struct LevelStats {
    int level_id = 0;
    int unlocked = 0;
    int solved = 0;
    int solution_unlocked = 0;
    int p1 = 0;
    int p2 = 0;
    int p3 = 0;
    int time_spent = 0;  // whole seconds before the first solve
    int restarts = 0;    // before the first solve
    int solved_times = 0;
    int stars = 0;
    int uploaded = 0;

    // "[Level: Id=1000, unlocked=1 solved=0]", the form used in log lines.
    std::string ToString() const;
};
template <>
struct db::TableOf<LevelStats> {
    static constexpr auto table = db::MakeTable<LevelStats>(
        "LevelStats", DB_KEY(LevelStats, level_id), DB_COLUMN(LevelStats, unlocked),
        DB_COLUMN(LevelStats, solved), DB_COLUMN(LevelStats, solution_unlocked),
        DB_COLUMN(LevelStats, p1), DB_COLUMN(LevelStats, p2), DB_COLUMN(LevelStats, p3),
        DB_COLUMN(LevelStats, time_spent), DB_COLUMN(LevelStats, restarts),
        DB_COLUMN(LevelStats, solved_times), DB_COLUMN(LevelStats, stars),
        DB_COLUMN(LevelStats, uploaded));
};

// The recorded solution of one level.
struct LevelSolution {
    int level_id = 0;
    std::string solution;  // Solution as JSON
    std::string last_change;
    int uploaded = 0;  // 0 for a solution recorded on the device
};
template <>
struct db::TableOf<LevelSolution> {
    static constexpr auto table = db::MakeTable<LevelSolution>(
        "LevelSolution", DB_KEY(LevelSolution, level_id), DB_COLUMN(LevelSolution, solution),
        DB_COLUMN(LevelSolution, last_change), DB_COLUMN(LevelSolution, uploaded));
};

// Timestamp of a named content set ("catalogue", "solutions").
struct Version {
    std::string name;
    std::string last_change;
};
template <>
struct db::TableOf<Version> {
    static constexpr auto table =
        db::MakeTable<Version>("Version", DB_KEY(Version, name), DB_COLUMN(Version, last_change));
};

// One localized text; keyed by (key, language).
struct LocalizationLanguage {
    std::string key;
    std::string language;  // two-letter code
    std::string val;
};
template <>
struct db::TableOf<LocalizationLanguage> {
    static constexpr auto table = db::MakeTable<LocalizationLanguage>(
        "LocalizationLanguage", DB_KEY(LocalizationLanguage, key),
        DB_KEY(LocalizationLanguage, language), DB_COLUMN(LocalizationLanguage, val));
};

// One configuration value as text.
struct app_config {
    std::string prop;
    std::string val;
};
template <>
struct db::TableOf<app_config> {
    static constexpr auto table = db::MakeTable<app_config>("app_config", DB_KEY(app_config, prop),
                                                            DB_COLUMN(app_config, val));
};

// A level the player made or imported: the facts its Level row has no column for. Lives in the
// player's copy only (table OwnLevel); the shipped database never holds one.
struct OwnLevel {
    int level_id = 0;
    int theme_index = 0;
    int proven = 0;  // 1 once a solve in the editor's test (or an import's check) stored its proof
};
template <>
struct db::TableOf<OwnLevel> {
    static constexpr auto table =
        db::MakeTable<OwnLevel>("OwnLevel", DB_KEY(OwnLevel, level_id),
                                DB_COLUMN(OwnLevel, theme_index), DB_COLUMN(OwnLevel, proven));
};

// The single column of the counting queries.
struct LevelSum {
    int levelSum = 0;
};
