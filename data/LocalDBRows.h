#pragma once
// Internal to the LocalDB*.cpp files: reading a result row into a record by column name, and
// the query templates.
#include <SQLiteCpp/SQLiteCpp.h>

#include <charconv>
#include <string_view>

#include "data/LocalDB.h"
#include "engine/core/Log.h"

namespace localdb_rows {

// A whole decimal integer with an optional sign; nullopt for anything else ("12abc", "1.5",
// "", " 7").
inline std::optional<int> ParseDecimalInt(std::string_view text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

template <typename Record>
Record ReadRow(SQLite::Statement& row);

template <>
inline Level ReadRow<Level>(SQLite::Statement& row) {
    Level r;
    r.id = row.getColumn("id").getInt();
    r.stage_id = row.getColumn("stage_id").getInt();
    r.sort_order = static_cast<float>(row.getColumn("sort_order").getDouble());
    r.creator = row.getColumn("creator").getInt();
    r.last_change = row.getColumn("last_change").getString();
    r.state = row.getColumn("state").getInt();
    r.leveldata = row.getColumn("leveldata").getString();
    r.uploaded = row.getColumn("uploaded").getInt();
    return r;
}

template <>
inline Stage ReadRow<Stage>(SQLite::Statement& row) {
    Stage r;
    r.id = row.getColumn("id").getInt();
    r.title = row.getColumn("title").getString();
    r.last_change = row.getColumn("last_change").getString();
    r.state = row.getColumn("state").getInt();
    r.theme_index = row.getColumn("theme_index").getInt();
    r.stagedata = row.getColumn("stagedata").getString();
    r.required_score_to_unlock = row.getColumn("required_score_to_unlock").getInt();
    return r;
}

template <>
inline LevelStats ReadRow<LevelStats>(SQLite::Statement& row) {
    LevelStats r;
    r.level_id = row.getColumn("level_id").getInt();
    r.unlocked = row.getColumn("unlocked").getInt();
    r.solved = row.getColumn("solved").getInt();
    r.solution_unlocked = row.getColumn("solution_unlocked").getInt();
    r.p1 = row.getColumn("p1").getInt();
    r.p2 = row.getColumn("p2").getInt();
    r.p3 = row.getColumn("p3").getInt();
    r.time_spent = row.getColumn("time_spent").getInt();
    r.restarts = row.getColumn("restarts").getInt();
    r.solved_times = row.getColumn("solved_times").getInt();
    r.stars = row.getColumn("stars").getInt();
    r.uploaded = row.getColumn("uploaded").getInt();
    return r;
}

template <>
inline LevelSolution ReadRow<LevelSolution>(SQLite::Statement& row) {
    LevelSolution r;
    r.level_id = row.getColumn("level_id").getInt();
    r.solution = row.getColumn("solution").getString();
    r.last_change = row.getColumn("last_change").getString();
    r.uploaded = row.getColumn("uploaded").getInt();
    return r;
}

template <>
inline Version ReadRow<Version>(SQLite::Statement& row) {
    return Version{row.getColumn("name").getString(), row.getColumn("last_change").getString()};
}

template <>
inline LocalizationLanguage ReadRow<LocalizationLanguage>(SQLite::Statement& row) {
    return LocalizationLanguage{row.getColumn("key").getString(),
                                row.getColumn("language").getString(),
                                row.getColumn("val").getString()};
}

template <>
inline app_config ReadRow<app_config>(SQLite::Statement& row) {
    return app_config{row.getColumn("prop").getString(), row.getColumn("val").getString()};
}

template <>
inline OwnLevel ReadRow<OwnLevel>(SQLite::Statement& row) {
    return OwnLevel{row.getColumn("level_id").getInt(), row.getColumn("theme_index").getInt(),
                    row.getColumn("proven").getInt()};
}

template <>
inline LevelSum ReadRow<LevelSum>(SQLite::Statement& row) {
    return LevelSum{row.getColumn("levelSum").getInt()};
}

}  // namespace localdb_rows

// Leaves a prepared statement ready for its next use (and its read finished) however the use
// ends.
struct StatementReset {
    SQLite::Statement* statement = nullptr;
    ~StatementReset() {
        if (!statement) return;
        try {
            statement->reset();
            statement->clearBindings();
        } catch (const std::exception&) {
        }
    }
};

template <typename Record>
std::vector<Record> LocalDB::Query(const char* sql, const std::vector<DbValue>& values) {
    std::vector<Record> rows;
    StatementReset done;
    try {
        SQLite::Statement& query = Prepared(sql);
        done.statement = &query;
        for (size_t i = 0; i < values.size(); ++i) values[i].BindTo(query, static_cast<int>(i + 1));
        while (query.executeStep()) rows.push_back(localdb_rows::ReadRow<Record>(query));
    } catch (const std::exception& e) {
        engine::Log::ErrorParts("MySQL error: ", e.what());
        rows.clear();
    }
    return rows;
}

template <typename Record>
std::optional<Record> LocalDB::QueryOne(const char* sql, const std::vector<DbValue>& values) {
    StatementReset done;
    try {
        SQLite::Statement& query = Prepared(sql);
        done.statement = &query;
        for (size_t i = 0; i < values.size(); ++i) values[i].BindTo(query, static_cast<int>(i + 1));
        if (query.executeStep()) return localdb_rows::ReadRow<Record>(query);
    } catch (const std::exception& e) {
        engine::Log::ErrorParts("MySQL error: ", e.what());
    }
    return std::nullopt;
}
