#pragma once
// The one list of a table's columns: for each record type of the level database, its table's
// name and its columns in table order, each tied to the record field of the same name. The
// schema, the row readers, the writers and the content builder all walk this list, so a new
// column is its struct field plus one entry here (DbRecords.h keeps both side by side).
#include <cstddef>
#include <string>
#include <tuple>

namespace db {

// One column: its name, the field it is read into and written from, and whether it belongs
// to the table's primary key.
template <typename Record, typename Field>
struct Column {
    using Type = Field;
    const char* name;
    Field Record::*field;
    bool key;
};

template <typename Record, typename... Fields>
struct Table {
    static constexpr std::size_t size = sizeof...(Fields);
    const char* name;
    std::tuple<Column<Record, Fields>...> columns;

    // Calls f(column) for every column, in table order.
    template <typename F>
    constexpr void ForEach(F&& f) const {
        std::apply([&](const auto&... column) { (f(column), ...); }, columns);
    }
    constexpr std::size_t KeyCount() const {
        std::size_t n = 0;
        ForEach([&](const auto& column) { n += column.key ? 1 : 0; });
        return n;
    }
};

template <typename Record, typename... Fields>
constexpr Table<Record, Fields...> MakeTable(const char* name, Column<Record, Fields>... columns) {
    return {name, {columns...}};
}

// Specialised beside each record type: `static constexpr auto table = MakeTable<...>(...)`.
template <typename Record>
struct TableOf;

// The declared type of a column, from its field's type (the only three the tables use).
template <typename Field>
constexpr const char* SqlType();
template <>
constexpr const char* SqlType<int>() {
    return "INTEGER";
}
template <>
constexpr const char* SqlType<float>() {
    return "REAL";
}
template <>
constexpr const char* SqlType<std::string>() {
    return "TEXT";
}

}  // namespace db

// A column named as its field: the table and the struct can never spell it differently.
#define DB_COLUMN(Record, field)                    \
    ::db::Column<Record, decltype(Record::field)> { \
#field, &Record::field, false               \
    }
#define DB_KEY(Record, field)                       \
    ::db::Column<Record, decltype(Record::field)> { \
#field, &Record::field, true                \
    }
