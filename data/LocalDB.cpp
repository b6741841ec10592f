/*
 * Opens the player's copy of the level database and runs the basic statements, batches and small
 * lookups. Opening first has DatabaseProvisioner put the copy in place, then connects to it; a
 * package that is not on disk is first staged as a file, because provisioning works on paths.
 * Writes pass through ExecuteRetried, which reports a final failure to the log and the
 * write-failure handler, while lookups pass through QueryOne. A batch puts a transaction around
 * such writes, with batchOpen_ recording that it is open.
 */
#include "data/LocalDB.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "data/FileOps.h"
#include "data/LocalDBRows.h"
#include "engine/core/Log.h"
#include "engine/platform/FileKind.h"
#include "engine/platform/PackageFiles.h"
#include "engine/platform/Paths.h"

using engine::Log;

namespace {
constexpr const char* kNoVersion = "2019-01-01 00:00:00";
}  // namespace

// SQLite counts parameters from 1, so index must be at least 1.
void DbValue::BindTo(SQLite::Statement& statement, int index) const {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // bind without a value binds SQL NULL.
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                statement.bind(index);
            } else {
                statement.bind(index, v);
            }
        },
        value_);
}

LocalDB::LocalDB(std::unique_ptr<SQLite::Database> connection, std::string databaseName,
                 std::string user_id)
    : databaseName(std::move(databaseName)),
      user_id(std::move(user_id)),
      _connection(std::move(connection)) {}

// Defined here because the header only forward-declares the SQLite classes, and unique_ptr needs
// the full types to delete them. Members are destroyed in reverse order, so statements_ goes
// before _connection; keep that order, since statements must be finalized before their connection
// closes.
LocalDB::~LocalDB() = default;

std::unique_ptr<LocalDB> LocalDB::Open(const std::string& packageDir,
                                       const std::string& writableDir,
                                       const std::string& databaseName, const std::string& user_id,
                                       std::string* error,
                                       const DatabaseProvisioner::CopyFunction& copy) {
    auto db = OpenProvisioned(packageDir + "/" + databaseName, writableDir + "/" + databaseName,
                              user_id, error, copy);
    // OpenFile names the object after the last part of the path, so "sub/a.db" would become
    // "a.db"; this restores the name as given.
    if (db) db->databaseName = databaseName;
    return db;
}

std::unique_ptr<LocalDB> LocalDB::OpenProvisioned(const std::string& shipped,
                                                  const std::string& path,
                                                  const std::string& user_id, std::string* error,
                                                  const DatabaseProvisioner::CopyFunction& copy) {
    std::string reason;
    // Must succeed before OpenFile, which would otherwise create an empty database at a missing
    // path.
    if (!DatabaseProvisioner::Provision(shipped, path, &reason, copy)) {
        Log::Error(reason);
        if (error) *error = reason;
        return nullptr;
    }
    return OpenFile(path, user_id, error);
}

namespace {

// Writes the bundle's bytes to a new file of this process's own; false with *reason.
bool StageShipped(const std::string& path, const std::string& bytes, std::string* reason) {
    ::unlink(path.c_str());
    // O_EXCL insists on a new file, which is why any leftover of that name is unlinked first. A
    // failed open gives -1, and the write loop is then skipped.
    const int fd = engine::OpenRegular(path, O_WRONLY | O_CREAT | O_EXCL);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure, so the loop cannot spin without progress.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // close may overwrite errno, so the code of a failed open or write is kept first.
    const int saved = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        *reason = "cannot stage the shipped database at " + path + ": " + std::strerror(saved);
        ::unlink(path.c_str());
    }
    return ok;
}

}  // namespace

std::unique_ptr<LocalDB> LocalDB::Open(const std::string& databaseName, const std::string& user_id,
                                       std::string* error) {
    const std::string writableDir = engine::Paths::WritableDir();
    const std::string path = writableDir + "/" + databaseName;
    std::unique_ptr<LocalDB> db;
    // A package on disk is read where it lies: nothing to write when the player's copy is
    // current, so a full disk does not stop the start.
    if (const auto onDisk = engine::PackageFiles::LocalPath(databaseName)) {
        db = OpenProvisioned(*onDisk, path, user_id, error, {});
    } else {
        // Used only in messages; the bytes come from PackageFiles::Read.
        const std::string shipped = engine::Paths::PackageFile(databaseName);
        const auto bytes = engine::PackageFiles::Read(databaseName);
        std::string reason;
        if (!bytes) {
            reason = "cannot read the shipped database " + shipped;
        } else {
            // For process 1234 and a.db this gives "a.db.shipped-1234" in the writable folder.
            const std::string staged =
                path + ".shipped-" + std::to_string(static_cast<long>(::getpid()));
            if (StageShipped(staged, *bytes, &reason)) {
                // The reason goes to a local string, not to *error, so that the staging name can
                // be replaced before the caller sees it.
                db = OpenProvisioned(staged, path, user_id, &reason, {});
                // Runs whether or not the open succeeded. The connection is to `path`, so it does
                // not need the staged file any more.
                FileOps::RemoveIfExists(staged);
                // Name the package's file, not the staging copy, in what the player is told.
                for (size_t at = reason.find(staged); at != std::string::npos;
                     at = reason.find(staged))
                    reason.replace(at, staged.size(), shipped);
            }
        }
        if (!db) {
            Log::Error(reason);
            if (error) *error = reason;
        }
    }
    if (db) db->databaseName = databaseName;
    return db;
}

std::unique_ptr<LocalDB> LocalDB::OpenFile(const std::string& path, const std::string& user_id,
                                           std::string* error) {
    try {
        // SQLite reads the file's content only when a statement needs it, so success here does not
        // prove that the file is a database or holds the tables.
        auto connection = std::make_unique<SQLite::Database>(
            path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
        const std::string name = std::filesystem::path(path).filename().string();
        // The constructor is private, so make_unique could not call it.
        return std::unique_ptr<LocalDB>(new LocalDB(std::move(connection), name, user_id));
    } catch (const std::exception& e) {
        const std::string reason = "cannot open the database " + path + ": " + e.what();
        Log::Error(reason);
        if (error) *error = reason;
        return nullptr;
    }
}

// Returns the same statement for equal text, so one use must be finished and reset before the next
// begins. The reference stays valid as the map grows, because the statement lives behind its own
// pointer. If preparing throws, the slot stays empty and the next call tries again.
SQLite::Statement& LocalDB::Prepared(const char* sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<SQLite::Statement>(*_connection, sql);
    return *slot;
}

// With 0 or less, a locked file fails at once instead of being waited for.
void LocalDB::SetBusyTimeout(int ms) {
    _connection->setBusyTimeout(ms);
}

bool LocalDB::ExecuteNonQuery(const std::string& sql, const std::vector<DbValue>& values) {
    return ExecuteRetried(sql, values, 1);
}

// Each attempt prepares and binds afresh. With attempts = 3, a lock error on tries 1 and 2 loops
// and on try 3 is reported, so the handler hears of one failure, not three. Each try can wait for
// the whole busy timeout, about 15 seconds in all at 5000 ms. A value below 1 still runs the
// statement once.
bool LocalDB::ExecuteRetried(const std::string& sql, const std::vector<DbValue>& values,
                             int attempts) {
    for (int attempt = 1;; ++attempt) {
        try {
            SQLite::Statement statement(*_connection, sql);
            for (size_t i = 0; i < values.size(); ++i) {
                values[i].BindTo(statement, static_cast<int>(i + 1));
            }
            // exec throws when the statement yields a row, so a SELECT does not belong here.
            statement.exec();
            return true;
        } catch (const SQLite::Exception& e) {
            // The low byte is the primary result code: the extended code 517
            // (SQLITE_BUSY_SNAPSHOT) becomes 5, SQLITE_BUSY.
            const int code = e.getErrorCode() & 0xff;
            if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) && attempt < attempts) {
                Log::ErrorParts("database busy, trying again: ", e.what());
                continue;
            }
            Log::ErrorParts("MySQL error: ", e.what());
            if (onWriteFailure_) onWriteFailure_(e.what());
            return false;
        } catch (const std::exception& e) {
            Log::ErrorParts("MySQL error: ", e.what());
            if (onWriteFailure_) onWriteFailure_(e.what());
            return false;
        }
    }
}

// SQLite does not nest BEGIN, so an open transaction, seen as autocommit being off, makes this
// return false. The caller's writes then join that transaction, and only the caller that got true
// may end the batch.
bool LocalDB::BeginBatch() {
    if (!_connection || batchOpen_ || !sqlite3_get_autocommit(_connection->getHandle()))
        return false;
    // Taking the write lock at once, with the busy wait, spares a later write of the batch
    // from failing on a lock it cannot wait for.
    for (int attempt = 1; attempt <= kSolveWriteAttempts; ++attempt) {
        try {
            _connection->exec("BEGIN IMMEDIATE");
            batchOpen_ = true;
            return true;
        } catch (const SQLite::Exception& e) {
            Log::ErrorParts("database busy, writing without a batch: ", e.what());
        }
    }
    return false;
}

bool LocalDB::EndBatch() {
    if (!batchOpen_) return true;  // ended early by a first solve whose commit failed
    // Cleared before the commit, so that a failed one does not block later batches.
    batchOpen_ = false;
    try {
        _connection->exec("COMMIT");
        return true;
    } catch (const SQLite::Exception& e) {
        Log::ErrorParts("MySQL error: ", e.what());
        try {
            // A failed COMMIT may leave the transaction open or SQLite may have rolled it back
            // already. Autocommit tells which, and ROLLBACK is an error when no transaction is
            // open. Either way the batch's writes are lost, even those whose ExecuteNonQuery
            // returned true.
            if (!sqlite3_get_autocommit(_connection->getHandle())) _connection->exec("ROLLBACK");
        } catch (const SQLite::Exception&) {
        }
        // Called after the rollback, so the handler does not run inside the failed transaction.
        if (onWriteFailure_) onWriteFailure_(e.what());
        return false;
    }
}

// A failed query also gives 0, so the result cannot tell an error from an empty count.
int LocalDB::CountQuery(const char* sql) {
    const auto sum = QueryOne<LevelSum>(sql, {});
    return sum ? sum->levelSum : 0;
}

std::string LocalDB::GetVersion(const std::string& name) {
    const auto row = QueryOne<Version>("SELECT * FROM Version WHERE name = ?", {name});
    return row ? row->last_change : std::string(kNoVersion);
}

void LocalDB::UpdateVersion(const std::string& name, const std::string& last_change) {
    if (QueryOne<Version>("SELECT * FROM Version WHERE name = ?", {name})) {
        const char* sql = "UPDATE Version SET last_change = ? WHERE name = ?";
        Log::InfoParts("query:", sql);
        // The values follow the order of the question marks, so last_change comes before name.
        ExecuteNonQuery(sql, {last_change, name});
    } else {
        ExecuteNonQuery(db::InsertSql<Version>(),
                        localdb_rows::RowValues(Version{name, last_change}));
    }
}

// A row holding an empty val looks the same to the caller as a missing row.
std::string LocalDB::GetAppConfigString(const std::string& prop) {
    const auto row = QueryOne<app_config>("SELECT * FROM app_config WHERE prop = ?", {prop});
    return row ? row->val : std::string();
}

int LocalDB::GetAppConfigInt(const std::string& prop, int defaultValue) {
    const auto row = QueryOne<app_config>("SELECT * FROM app_config WHERE prop = ?", {prop});
    if (!row) return defaultValue;
    // A val of "12" gives 12, while "abc" gives defaultValue.
    return localdb_rows::ParseDecimalInt(row->val).value_or(defaultValue);
}
