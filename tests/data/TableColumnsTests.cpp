// The column lists of the database's records: each names every field of its struct once, in
// the struct's order; the tables made from them are the ones stored databases hold; a row
// written through a list reads back whole.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/DatabaseSchema.h"
#include "data/LocalDB.h"
#include "data/TableSql.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

// Converts to any field type: counts how many initializers a record takes, which is how many
// fields it has.
struct AnyField {
    template <typename T>
    operator T() const;
};

template <typename Record, typename... Taken>
constexpr std::size_t FieldCount() {
    if constexpr (requires { Record{Taken{}..., AnyField{}}; })
        return FieldCount<Record, Taken..., AnyField>();
    else
        return sizeof...(Taken);
}

// Where each listed field lies in the record, in list order.
template <typename Record>
std::vector<std::ptrdiff_t> ListedOffsets() {
    const Record r{};
    const auto* base = reinterpret_cast<const unsigned char*>(&r);
    std::vector<std::ptrdiff_t> offsets;
    db::TableOf<Record>::table.ForEach([&](const auto& column) {
        offsets.push_back(reinterpret_cast<const unsigned char*>(&(r.*column.field)) - base);
    });
    return offsets;
}

// Distinct values for every column: the n-th column gets n (or "n", n + 0.5).
void Distinct(int& v, int n) {
    v = 100 + n;
}
void Distinct(float& v, int n) {
    v = static_cast<float>(n) + 0.5f;
}
void Distinct(std::string& v, int n) {
    v = "text " + std::to_string(n);
}

template <typename Record>
Record RecordWithDistinctValues(int offset) {
    Record r{};
    int n = offset;
    db::TableOf<Record>::table.ForEach([&](const auto& column) { Distinct(r.*column.field, ++n); });
    return r;
}

template <typename Record>
std::vector<std::string> Differences(const Record& a, const Record& b) {
    std::vector<std::string> names;
    db::TableOf<Record>::table.ForEach([&](const auto& column) {
        if (!(a.*column.field == b.*column.field)) names.push_back(column.name);
    });
    return names;
}

template <typename Record>
class TableColumnsTest : public testing::Test {};

using Records = testing::Types<Level, Stage, LevelStats, LevelSolution, Version,
                               LocalizationLanguage, app_config, OwnLevel>;
TYPED_TEST_SUITE(TableColumnsTest, Records);

TYPED_TEST(TableColumnsTest, ListsEveryFieldOnceInTheStructsOrder) {
    constexpr auto& table = db::TableOf<TypeParam>::table;
    EXPECT_EQ(table.size, FieldCount<TypeParam>())
        << table.name << ": a field of the struct is missing from its column list";
    const std::vector<std::ptrdiff_t> offsets = ListedOffsets<TypeParam>();
    for (std::size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i])
            << table.name << ": column " << i << " is listed twice or out of the struct's order";
    EXPECT_GE(table.KeyCount(), 1u) << table.name;
}

// A whole row goes in through the insert and comes back through the reader; the update sets
// every column but the key.
TYPED_TEST(TableColumnsTest, ARowWrittenThroughTheListReadsBackWhole) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(db::CreateSql<TypeParam>());
    const TypeParam written = RecordWithDistinctValues<TypeParam>(0);
    SQLite::Statement insert(db, db::InsertSql<TypeParam>());
    db::BindRow(insert, written);
    insert.exec();

    const std::string select = std::string("SELECT * FROM ") + db::TableOf<TypeParam>::table.name;
    SQLite::Statement read(db, select);
    ASSERT_TRUE(read.executeStep());
    EXPECT_EQ(Differences(db::ReadRecord<TypeParam>(read), written), std::vector<std::string>{});
}

TEST(TableSqlTest, UpdateSetsTheOtherColumnsOfTheRowWithTheKey) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(db::CreateSql<LocalizationLanguage>());
    for (const char* language : {"en", "ru"}) {
        SQLite::Statement insert(db, db::InsertSql<LocalizationLanguage>());
        db::BindRow(insert, LocalizationLanguage{"Level", language, "old"});
        insert.exec();
    }
    SQLite::Statement update(db, db::UpdateSql<LocalizationLanguage>());
    update.bind(1, "new");
    update.bind(2, "Level");
    update.bind(3, "ru");
    update.exec();
    SQLite::Statement read(db, "SELECT * FROM LocalizationLanguage ORDER BY language");
    std::vector<std::string> values;
    while (read.executeStep()) values.push_back(db::ReadRecord<LocalizationLanguage>(read).val);
    EXPECT_EQ(values, (std::vector<std::string>{"old", "new"}));
}

std::vector<std::string> StoredSchema() {
    std::ifstream in(std::string(ZANDOR_FIXTURES_DIR) + "/database/schema.sql");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.rfind("--", 0) != 0) lines.push_back(line);
    return lines;
}

std::vector<std::string> TablesOf(SQLite::Database& db) {
    std::vector<std::string> sql;
    SQLite::Statement list(db, "SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    while (list.executeStep()) sql.push_back(list.getColumn(0).getString());
    return sql;
}

TEST(DatabaseSchemaTest, TheListsMakeExactlyTheStoredTables) {
    std::vector<std::string> made = DatabaseSchema();
    made.push_back(OwnLevelSchema());
    const std::vector<std::string> stored = StoredSchema();
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_EQ(made, stored);
}

// What a database built from the shipped content holds, and a player's copy once it has an own
// level, is the stored text exactly: SQLite keeps it, and an older copy compared against a
// newer build must find every table as it was.
TEST(DatabaseSchemaTest, TheShippedDatabaseAndAPlayersCopyHoldTheStoredTables) {
    TempDir dir;
    std::vector<std::string> stored = StoredSchema();
    ASSERT_EQ(stored.size(), 8u);
    const std::string own = stored.back();
    stored.pop_back();
    const std::string path = BuildShipped(dir.path(), kShippedContent);
    {
        SQLite::Database shipped(path, SQLite::OPEN_READONLY);
        EXPECT_EQ(TablesOf(shipped), stored);
    }
    auto player = LocalDB::OpenFile(path, "0");
    ASSERT_TRUE(player);
    LevelData made;
    made.ballItems.push_back(BallItem{BallItem::BallColor::Green, {12, 50}, {12, 10}});
    ASSERT_NE(player->SaveOwnLevel(0, LocalDB::kMyLevelsStage, 0, made, 0, false), 0);
    player.reset();
    SQLite::Database copy(path, SQLite::OPEN_READONLY);
    const std::string ifNotExists = "IF NOT EXISTS ";
    stored.push_back(std::string(own).erase(own.find(ifNotExists), ifNotExists.size()));
    EXPECT_EQ(TablesOf(copy), stored);
}

}  // namespace
