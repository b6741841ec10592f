#pragma once
// Internal to the LocalDB*.cpp files: reading a result row into a record by column name, a
// record's values for the statements of its column list (TableSql.h), and the query templates.
#include <SQLiteCpp/SQLiteCpp.h>

#include <charconv>
#include <string_view>

#include "data/LocalDB.h"
#include "data/TableSql.h"
#include "engine/core/Log.h"

namespace localdb_rows {

// A whole decimal integer with an optional sign; nullopt for anything else ("12abc", "1.5",
// "", " 7").
inline std::optional<int> ParseDecimalInt(std::string_view text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars takes a leading minus but no plus, so the plus is skipped here: "+7" gives
    // 7.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Both tests are needed: "12abc" parses to 12 without an error and is refused because ptr
    // stops at the a, while "2147483648" is read to its end but reported as out of range.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A row of a statement that selected every column of the record's table.
template <typename Record>
Record ReadRow(SQLite::Statement& row) {
    return db::ReadRecord<Record>(row);
}

// Every column of `r` as statement values, in db::InsertSql's order.
template <typename Record>
std::vector<DbValue> RowValues(const Record& r) {
    std::vector<DbValue> values;
    db::TableOf<Record>::table.ForEach(
        [&](const auto& column) { values.emplace_back(r.*column.field); });
    return values;
}

// The same in db::UpdateSql's order: the other columns, then the key's.
template <typename Record>
std::vector<DbValue> UpdateValues(const Record& r) {
    std::vector<DbValue> values, key;
    db::TableOf<Record>::table.ForEach(
        [&](const auto& column) { (column.key ? key : values).emplace_back(r.*column.field); });
    values.insert(values.end(), key.begin(), key.end());
    return values;
}

// The counting queries have to name their COUNT(*) column levelSum for this lookup to find it.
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
            // After a failed step, reset reports that error again; it is already logged, and an
            // exception leaving a destructor would end the program.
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
        // SQLite numbers parameters from 1, so values[0] goes to index 1.
        for (size_t i = 0; i < values.size(); ++i) values[i].BindTo(query, static_cast<int>(i + 1));
        while (query.executeStep()) rows.push_back(localdb_rows::ReadRow<Record>(query));
    } catch (const std::exception& e) {
        engine::Log::ErrorParts("MySQL error: ", e.what());
        // All or nothing: rows read before the failure are dropped, so a caller does not take a
        // partial list for a whole one.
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
        // The record is built before done resets the statement, which ends the read with any
        // further rows unread.
        if (query.executeStep()) return localdb_rows::ReadRow<Record>(query);
    } catch (const std::exception& e) {
        engine::Log::ErrorParts("MySQL error: ", e.what());
    }
    return std::nullopt;
}
