#include "engine/platform/Preferences.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/BrokenFiles.h"

namespace engine {

// Member order matters: path is initialised before db, which opens it after p has been moved from,
// and lookup is destroyed before db, so the statement is finalised while its connection is still
// open.
struct Preferences::Impl {
    std::string path;
    SQLite::Database db;
    // The one read statement, prepared at the first read and reset after each.
    std::unique_ptr<SQLite::Statement> lookup;
    std::function<void(const std::string&)> onWriteFailure;

    Impl(std::string p, int flags) : path(std::move(p)), db(path, flags) {}
};

namespace {

constexpr const char* kMemoryPath = ":memory:";

// Throws unless prefs has the store's form: without `key` as its one primary key every upsert
// fails for ever, and without `value` nothing can be read.
void CheckForm(SQLite::Database& db) {
    // In pk, 0 means the column is not in the primary key; otherwise it is the column's 1-based
    // position there. PRIMARY KEY (key, value) gives 1 and 2, so primaryKeys is 2 and the table is
    // refused: ON CONFLICT(key) needs a uniqueness rule on key alone.
    SQLite::Statement info(db, "SELECT name, pk FROM pragma_table_info('prefs')");
    bool keyIsThePrimaryKey = false, hasValue = false;
    int primaryKeys = 0;
    while (info.executeStep()) {
        const std::string name = info.getColumn(0).getString();
        const int pk = info.getColumn(1).getInt();
        if (pk > 0) ++primaryKeys;
        if (name == "key" && pk == 1) keyIsThePrimaryKey = true;
        if (name == "value") hasValue = true;
    }
    if (!keyIsThePrimaryKey || primaryKeys != 1 || !hasValue)
        throw std::runtime_error("the prefs table is not of the store's form");
}

// Copies every key and value that can be read from the store moved aside at `asidePath`;
// for a key held twice (a table without its key) the later row wins. Returns how many.
int CarryValues(SQLite::Database& into, const std::string& asidePath) {
    try {
        SQLite::Database aside(asidePath, SQLite::OPEN_READONLY);
        SQLite::Statement rows(aside, "SELECT key, value FROM prefs ORDER BY rowid");
        // All or nothing: an exception before commit rolls the copy back as the transaction is
        // destroyed, which matches the 0 returned below. It also spares a full sync for each row.
        SQLite::Transaction transaction(into);
        int carried = 0;
        while (rows.executeStep()) {
            // Rows whose key is not text are skipped; the getters look keys up as text.
            if (rows.getColumn(0).getType() != SQLITE_TEXT) continue;
            SQLite::Statement write(into,
                                    "INSERT INTO prefs (key, value) VALUES (?, ?) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            write.bind(1, rows.getColumn(0).getString());
            const SQLite::Column value = rows.getColumn(1);
            // Binding by stored kind keeps an INTEGER an INTEGER, which the typed getters depend
            // on.
            switch (value.getType()) {
                case SQLITE_INTEGER:
                    write.bind(2, value.getInt64());
                    break;
                case SQLITE_FLOAT:
                    write.bind(2, value.getDouble());
                    break;
                case SQLITE_TEXT:
                    write.bind(2, value.getString());
                    break;
                default:
                    // Continues the while loop, so a NULL or BLOB value is neither written nor
                    // counted.
                    continue;
            }
            write.exec();
            ++carried;
        }
        transaction.commit();
        return carried;
    } catch (const std::exception&) {
        return 0;  // nothing readable in it
    }
}

// The value column has no declared type, so SQLite keeps each value's own kind
// (INTEGER, REAL or TEXT) and the type read back tells them apart.
void PrepareSchema(SQLite::Database& db) {
    // A rollback journal with full sync makes every committed write durable on its own.
    db.exec("PRAGMA journal_mode=DELETE");
    // SQLite does not save this setting in the file, so it has to be applied at each open.
    db.exec("PRAGMA synchronous=FULL");
    db.exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
    // Touch the table so a file that is not a database fails here, not on first use.
    SQLite::Statement probe(db, "SELECT COUNT(*) FROM prefs");
    probe.executeStep();
    // CREATE TABLE IF NOT EXISTS leaves an existing prefs table as it is, whatever its columns, so
    // the form needs its own check.
    CheckForm(db);
}

// Runs a query on one key and hands the value column to `read` when the kind matches.
template <typename T, typename Read>
std::optional<T> Lookup(SQLite::Database& db, std::unique_ptr<SQLite::Statement>& prepared,
                        const std::string& key, int sqliteType, Read read) {
    // Resets the shared statement on every way out, after the value has been read. Without that,
    // the next bind would fail with SQLITE_MISUSE and the unfinished read would keep its lock on
    // the file. Exceptions from reset are swallowed because one leaving a destructor would end the
    // program.
    struct Done {
        SQLite::Statement* s = nullptr;
        ~Done() {
            if (!s) return;
            try {
                s->reset();
            } catch (const std::exception&) {
            }
        }
    } done;
    try {
        if (!prepared)
            prepared =
                std::make_unique<SQLite::Statement>(db, "SELECT value FROM prefs WHERE key = ?");
        SQLite::Statement& query = *prepared;
        done.s = &query;
        query.bind(1, key);
        if (!query.executeStep()) return std::nullopt;
        const SQLite::Column value = query.getColumn(0);
        // Kinds are not converted: after SetInt("volume", 3), GetFloat("volume", 1.0f) finds an
        // INTEGER and returns 1.0f.
        if (value.getType() != sqliteType) return std::nullopt;
        return read(value);
    } catch (const std::exception& e) {
        Log::ErrorParts("Preferences: cannot read ", key, ": ", e.what());
        return std::nullopt;
    }
}

// Upserts one key; bindValue must fill parameter 2. Outside a transaction the statement commits by
// itself, so the value is on disk when exec returns. On failure the earlier value stays, and the
// caller learns of it only through the handler.
template <typename Bind>
void Store(SQLite::Database& db, const std::function<void(const std::string&)>& onWriteFailure,
           const std::string& key, Bind bindValue) {
    try {
        SQLite::Statement write(db,
                                "INSERT INTO prefs (key, value) VALUES (?, ?) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        write.bind(1, key);
        bindValue(write);
        write.exec();
    } catch (const std::exception& e) {
        Log::ErrorParts("Preferences: cannot store ", key, ": ", e.what());
        if (onWriteFailure) onWriteFailure(e.what());
    }
}

std::unique_ptr<Preferences>& SharedSlot() {
    static std::unique_ptr<Preferences> shared;
    return shared;
}

}  // namespace

std::unique_ptr<Preferences::Impl> Preferences::TryOpen(const std::string& path, std::string* error,
                                                        bool* damaged) {
    if (damaged) *damaged = false;
    try {
        auto impl =
            std::make_unique<Preferences::Impl>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        impl->db.setBusyTimeout(kBusyTimeoutMs);
        PrepareSchema(impl->db);
        return impl;
    } catch (const SQLite::Exception& e) {
        if (error) *error = e.what();
        // Only a file that is not a database, or a corrupt one, is damaged. A lock, a full disk,
        // a read-only file or a folder without access say nothing against the values in it.
        const int code = e.getErrorCode() & 0xff;
        if (damaged) *damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return nullptr;
    } catch (const std::exception& e) {
        // The table is not of the store's form: nothing could ever be stored in it.
        if (error) *error = e.what();
        if (damaged) *damaged = true;
        return nullptr;
    }
}

namespace {

bool IsEmpty(SQLite::Database& db) {
    SQLite::Statement count(db, "SELECT COUNT(*) FROM prefs");
    return count.executeStep() && count.getColumn(0).getInt64() == 0;
}

// An empty store beside stores moved aside has lost what they held (a start that failed after
// moving the last one): the newest that can be read gives its values back.
void CarryFromBrokenCopies(SQLite::Database& db, const std::string& path) {
    try {
        if (!IsEmpty(db)) return;
    } catch (const std::exception&) {
        return;
    }
    for (const std::string& aside : BrokenCopies(path)) {
        if (const int carried = CarryValues(db, aside)) {
            Log::InfoParts("Preferences: ", carried, " values carried over from ", aside);
            return;
        }
    }
}

}  // namespace

Preferences::Preferences(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Preferences::~Preferences() = default;

std::unique_ptr<Preferences> Preferences::Open(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows in the open
    std::string reason;
    // A FIFO in the store's place (or its journal's) would block the open for ever.
    if (!StoreFilesAreRegular(path, &reason)) {
        if (error) *error = "cannot open the preferences store " + path + ": " + reason;
        return nullptr;
    }
    bool damaged = false;
    if (auto impl = TryOpen(path, &reason, &damaged)) {
        CarryFromBrokenCopies(impl->db, path);
        return std::unique_ptr<Preferences>(new Preferences(std::move(impl)));
    }

    // Anything short of damage leaves the file as it is: the next start may well read it.
    std::string aside;
    if (damaged && fs::is_regular_file(path, ec) && MoveAside(path, &aside, &reason)) {
        Log::ErrorParts("Preferences: ", path, " was unreadable (", reason, "), moved to ", aside);
        if (auto impl = TryOpen(path, &reason)) {
            CarryFromBrokenCopies(impl->db, path);
            return std::unique_ptr<Preferences>(new Preferences(std::move(impl)));
        }
    }
    if (error) *error = "cannot open the preferences store " + path + ": " + reason;
    return nullptr;
}

std::unique_ptr<Preferences> Preferences::OpenInMemory() {
    auto impl = TryOpen(kMemoryPath, nullptr);
    return std::unique_ptr<Preferences>(new Preferences(std::move(impl)));
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    return Lookup<int>(impl_->db, impl_->lookup, key, SQLITE_INTEGER,
                       [](const SQLite::Column& c) { return c.getInt(); })
        .value_or(defaultValue);
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    return Lookup<float>(impl_->db, impl_->lookup, key, SQLITE_FLOAT,
                         [](const SQLite::Column& c) { return static_cast<float>(c.getDouble()); })
        .value_or(defaultValue);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    return Lookup<std::string>(impl_->db, impl_->lookup, key, SQLITE_TEXT,
                               [](const SQLite::Column& c) { return c.getString(); })
        .value_or(defaultValue);
}

void Preferences::SetInt(const std::string& key, int value) {
    Store(impl_->db, impl_->onWriteFailure, key,
          [value](SQLite::Statement& s) { s.bind(2, value); });
}

void Preferences::SetFloat(const std::string& key, float value) {
    // Float to double and back is exact, so the same value returns. With no declared column type,
    // 3.0 stays REAL; a numeric column would turn it into INTEGER 3 and GetFloat would miss it.
    Store(impl_->db, impl_->onWriteFailure, key,
          [value](SQLite::Statement& s) { s.bind(2, static_cast<double>(value)); });
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    Store(impl_->db, impl_->onWriteFailure, key,
          [&value](SQLite::Statement& s) { s.bind(2, value); });
}

// True for a value of any kind, so a getter of another type may still return its default for a key
// that exists.
bool Preferences::HasKey(const std::string& key) const {
    try {
        SQLite::Statement query(impl_->db, "SELECT 1 FROM prefs WHERE key = ?");
        query.bind(1, key);
        return query.executeStep();
    } catch (const std::exception& e) {
        Log::ErrorParts("Preferences: cannot read ", key, ": ", e.what());
        return false;
    }
}

// Deleting an absent key succeeds without effect and does not call the failure handler.
void Preferences::DeleteKey(const std::string& key) {
    try {
        SQLite::Statement remove(impl_->db, "DELETE FROM prefs WHERE key = ?");
        remove.bind(1, key);
        remove.exec();
    } catch (const std::exception& e) {
        Log::ErrorParts("Preferences: cannot delete ", key, ": ", e.what());
        if (impl_->onWriteFailure) impl_->onWriteFailure(e.what());
    }
}

// Replaces the earlier handler; an empty function turns reporting off, while failures are still
// logged.
void Preferences::SetWriteFailureHandler(std::function<void(const std::string&)> handler) {
    impl_->onWriteFailure = std::move(handler);
}

const std::string& Preferences::Path() const {
    return impl_->path;
}

Preferences& Preferences::Shared() {
    auto& slot = SharedSlot();
    // Values written before SetShared installs a store live in memory only and are not copied into
    // it.
    if (!slot) slot = OpenInMemory();
    return *slot;
}

void Preferences::SetShared(std::unique_ptr<Preferences> store) {
    // Destroys the earlier store, so references from Shared() must not be kept across this call.
    // After nullptr, the next Shared() creates an empty in-memory store.
    SharedSlot() = std::move(store);
}

}  // namespace engine
