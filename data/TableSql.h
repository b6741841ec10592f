#pragma once
// Statements made from a record's column list (TableColumns.h): its CREATE, whole-row INSERT
// and UPDATE texts, and the binding and reading of a whole row in table order. Internal to the
// data folder.
#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include "data/DbRecords.h"

namespace db {

namespace detail {

inline std::string Quoted(const char* name) {
    return std::string("\"") + name + "\"";
}

inline void Bind(SQLite::Statement& s, int index, int v) {
    s.bind(index, v);
}
inline void Bind(SQLite::Statement& s, int index, float v) {
    s.bind(index, static_cast<double>(v));
}
inline void Bind(SQLite::Statement& s, int index, const std::string& v) {
    s.bind(index, v);
}

inline void Read(const SQLite::Column& c, int& v) {
    v = c.getInt();
}
inline void Read(const SQLite::Column& c, float& v) {
    v = static_cast<float>(c.getDouble());
}
inline void Read(const SQLite::Column& c, std::string& v) {
    v = c.getString();
}

}  // namespace detail

// CREATE TABLE "T" ("a" INTEGER PRIMARY KEY, "b" TEXT, ...): a single key column is declared
// in place (an INTEGER one is then the rowid), a key of several columns after the columns.
template <typename Record>
std::string CreateSql(bool ifNotExists = false) {
    constexpr auto& table = TableOf<Record>::table;
    const bool keyInPlace = table.KeyCount() == 1;
    std::string sql = std::string("CREATE TABLE ") + (ifNotExists ? "IF NOT EXISTS " : "") +
                      detail::Quoted(table.name) + " (";
    std::string key;
    const char* separator = "";
    table.ForEach([&](const auto& column) {
        using Field = typename std::remove_cvref_t<decltype(column)>::Type;
        sql += separator + detail::Quoted(column.name) + " " + SqlType<Field>();
        if (column.key && keyInPlace) sql += " PRIMARY KEY";
        if (column.key) key += (key.empty() ? "" : ", ") + detail::Quoted(column.name);
        separator = ", ";
    });
    if (!keyInPlace && !key.empty()) sql += ", PRIMARY KEY (" + key + ")";
    return sql + ")";
}

// "a, b, ...": every column, in table order.
template <typename Record>
std::string ColumnList() {
    std::string names;
    TableOf<Record>::table.ForEach([&](const auto& column) {
        names += (names.empty() ? "" : ", ") + std::string(column.name);
    });
    return names;
}

// INSERT INTO T (a, b, ...) VALUES (?, ?, ...) over every column; `verb` may add a conflict
// clause ("INSERT OR IGNORE").
template <typename Record>
std::string InsertSql(const char* verb = "INSERT") {
    constexpr auto& table = TableOf<Record>::table;
    std::string marks;
    for (std::size_t i = 0; i < table.size; ++i) marks += i == 0 ? "?" : ", ?";
    return std::string(verb) + " INTO " + table.name + " (" + ColumnList<Record>() + ") VALUES (" +
           marks + ")";
}

// UPDATE T SET b = ?, ... WHERE a = ? AND ...: the other columns first, then the key's.
template <typename Record>
std::string UpdateSql() {
    constexpr auto& table = TableOf<Record>::table;
    std::string set, where;
    table.ForEach([&](const auto& column) {
        std::string& part = column.key ? where : set;
        part += (part.empty() ? ""
                 : column.key ? " AND "
                              : ", ") +
                std::string(column.name) + " = ?";
    });
    return std::string("UPDATE ") + table.name + " SET " + set + " WHERE " + where;
}

// Binds every column of `r` in InsertSql's order, from parameter 1.
template <typename Record>
void BindRow(SQLite::Statement& statement, const Record& r) {
    int index = 0;
    TableOf<Record>::table.ForEach(
        [&](const auto& column) { detail::Bind(statement, ++index, r.*column.field); });
}

// Reads the current row of a statement that selected every column, by column name.
template <typename Record>
Record ReadRecord(SQLite::Statement& row) {
    Record r;
    TableOf<Record>::table.ForEach(
        [&](const auto& column) { detail::Read(row.getColumn(column.name), r.*column.field); });
    return r;
}

}  // namespace db
