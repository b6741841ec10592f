#pragma once
// One record type per table of the level database; each field is the column of the same name.
// Records are plain values owned by whoever read them: changing one changes no row.
#include <string>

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

// The recorded solution of one level.
struct LevelSolution {
    int level_id = 0;
    std::string solution;  // Solution as JSON
    std::string last_change;
    int uploaded = 0;  // 0 for a solution recorded on the device
};

// Timestamp of a named content set ("catalogue", "solutions").
struct Version {
    std::string name;
    std::string last_change;
};

// One localized text; keyed by (key, language).
struct LocalizationLanguage {
    std::string key;
    std::string language;  // two-letter code
    std::string val;
};

// One configuration value as text.
struct app_config {
    std::string prop;
    std::string val;
};

// A level the player made or imported: the facts its Level row has no column for. Lives in the
// player's copy only (table OwnLevel); the shipped database never holds one.
struct OwnLevel {
    int level_id = 0;
    int theme_index = 0;
    int proven = 0;  // 1 once a solve in the editor's test (or an import's check) stored its proof
};

// The single column of the counting queries.
struct LevelSum {
    int levelSum = 0;
};
