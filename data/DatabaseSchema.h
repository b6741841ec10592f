#pragma once
// The tables of the level database, made from the records' column lists (DbRecords.h). The game
// never creates or alters the shipped ones; the content builder and the tests create them from
// this list.
#include <string>
#include <vector>

#include "data/TableSql.h"

// The CREATE statements of the shipped database, in the order the tables are created.
inline const std::vector<std::string>& DatabaseSchema() {
    static const std::vector<std::string> schema = {
        db::CreateSql<Level>(),      db::CreateSql<Stage>(),
        db::CreateSql<LevelStats>(), db::CreateSql<LevelSolution>(),
        db::CreateSql<Version>(),    db::CreateSql<LocalizationLanguage>(),
        db::CreateSql<app_config>(),
    };
    return schema;
}

// The player's own table beside the shipped ones: what an own or imported level's Level row has
// no column for. The game creates it in the player's copy when the first such level is saved.
inline const std::string& OwnLevelSchema() {
    static const std::string schema = db::CreateSql<OwnLevel>(true);
    return schema;
}
