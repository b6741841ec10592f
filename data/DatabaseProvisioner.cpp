#include "data/DatabaseProvisioner.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "data/DatabaseSchema.h"
#include "data/FileOps.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/platform/BrokenFiles.h"
#include "engine/platform/FileKind.h"

namespace {

using engine::Log;

constexpr const char* kCatalogue = "catalogue";
// How long a lock held by another process is waited for before the copy counts as in use.
constexpr int kBusyTimeoutMs = 1000;

// The catalogue version of an open database; "" when the row is missing. Throws when the
// file is not a database or has no Version table.
std::string ReadCatalogue(SQLite::Database& db) {
    SQLite::Statement query(db, "SELECT last_change FROM Version WHERE name = ?");
    query.bind(1, kCatalogue);
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

// Throws with SQLite's own findings when the quick check does not pass.
void QuickCheck(SQLite::Database& db) {
    SQLite::Statement check(db, "PRAGMA quick_check");
    if (!check.executeStep()) throw std::runtime_error("quick_check returned nothing");
    const std::string result = check.getColumn(0).getString();
    if (result != "ok") throw std::runtime_error("quick_check: " + result);
}

// Table name -> its column names.
using Schema = std::map<std::string, std::set<std::string>>;

Schema ReadSchema(SQLite::Database& db, const char* schemaName = "main") {
    Schema schema;
    SQLite::Statement tables(
        db, std::string("SELECT name FROM ") + schemaName +
                ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (tables.executeStep()) schema[tables.getColumn(0).getString()];
    for (auto& [table, columns] : schema) {
        SQLite::Statement info(db, std::string("SELECT name FROM pragma_table_info(?, ?)"));
        info.bind(1, table);
        info.bind(2, schemaName);
        while (info.executeStep()) columns.insert(info.getColumn(0).getString());
    }
    return schema;
}

// The first table or column of `wanted` that `have` lacks, as "LevelStats" or
// "LevelStats.stars"; "" when none is missing.
std::string MissingFrom(const Schema& have, const Schema& wanted) {
    for (const auto& [table, columns] : wanted) {
        const auto found = have.find(table);
        if (found == have.end()) return table;
        for (const std::string& column : columns)
            if (!found->second.count(column)) return table + "." + column;
    }
    return {};
}

struct PlayerCopy {
    bool exists = false;
    bool busy = false;      // locked by another process: nothing can be told about it
    bool damaged = false;   // not a database, corrupt, or failing the quick check
    bool readable = false;  // opens and passes the quick check: its progress can be read
    bool usable = false;    // readable, writable and holds every table and column shipped
    std::string catalogue;
    std::string reason;  // why it is not usable
};

PlayerCopy Examine(const std::string& path, const Schema& shippedSchema) {
    PlayerCopy copy;
    std::error_code ec;
    copy.exists = std::filesystem::exists(path, ec);
    if (!copy.exists) return copy;
    try {
        // Opening for writing also rolls back a journal left by a crash. A file that cannot be
        // written opens read-only, and its progress is still worth reading.
        SQLite::Database db(path, SQLite::OPEN_READWRITE, kBusyTimeoutMs);
        try {
            QuickCheck(db);
        } catch (const std::runtime_error& e) {
            copy.damaged = true;
            throw;
        }
        copy.readable = true;
        const std::string missing = MissingFrom(ReadSchema(db), shippedSchema);
        if (!missing.empty()) {
            copy.reason = "the table or column " + missing + " is missing";
            return copy;
        }
        copy.catalogue = ReadCatalogue(db);
        if (sqlite3_db_readonly(db.getHandle(), "main") != 0) {
            copy.reason = "the file is read-only";
            return copy;
        }
        copy.usable = true;
    } catch (const SQLite::Exception& e) {
        copy.reason = e.what();
        const int code = e.getErrorCode() & 0xff;
        copy.busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        copy.damaged = copy.damaged || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    } catch (const std::exception& e) {
        copy.reason = e.what();
    }
    return copy;
}

// "a, b, c" of the columns both tables have.
std::string SharedColumns(const Schema& kept, const Schema& fresh, const std::string& table) {
    std::string list;
    const auto k = kept.find(table);
    const auto f = fresh.find(table);
    if (k == kept.end() || f == fresh.end()) return list;
    for (const std::string& column : f->second) {
        if (!k->second.count(column)) continue;
        if (!list.empty()) list += ", ";
        list += "\"" + column + "\"";
    }
    return list;
}

// Binds a value with the kind SQLite stored it as, so it is written back unchanged.
void BindAsStored(SQLite::Statement& write, int index, const SQLite::Column& value) {
    switch (value.getType()) {
        case SQLITE_INTEGER:
            write.bind(index, value.getInt64());
            break;
        case SQLITE_FLOAT:
            write.bind(index, value.getDouble());
            break;
        case SQLITE_TEXT:
            write.bind(index, value.getString());
            break;
        case SQLITE_BLOB:
            write.bind(index, value.getBlob(), value.getBytes());
            break;
        default:
            write.bind(index);
    }
}

// Copies the rows of kept.`table` that `where` selects into main.`table`, one at a time: a row
// that cannot be read or written (a level id that is not a number) is skipped and logged, and
// every other row still comes over. Returns how many were skipped.
int CarryRows(SQLite::Database& fresh, const std::string& table, const std::string& columns,
              const char* where) {
    SQLite::Statement rows(fresh, "SELECT " + columns + " FROM kept.\"" + table + "\"" + where);
    const int count = rows.getColumnCount();
    std::string marks;
    for (int i = 0; i < count; ++i) marks += i ? ", ?" : "?";
    SQLite::Statement write(fresh, "INSERT OR REPLACE INTO main.\"" + table + "\" (" + columns +
                                       ") VALUES (" + marks + ")");
    int skipped = 0;
    for (int row = 1;; ++row) {
        try {
            if (!rows.executeStep()) break;
        } catch (const SQLite::Exception& e) {
            // A damaged page ends the walk; what was read stays carried.
            Log::ErrorParts("Database: ", table, " rows after row ", row - 1,
                            " could not be read (", e.what(), ")");
            ++skipped;
            break;
        }
        try {
            for (int i = 0; i < count; ++i) BindAsStored(write, i + 1, rows.getColumn(i));
            write.exec();
        } catch (const SQLite::Exception& e) {
            Log::ErrorParts("Database: ", table, " row ", row, " not carried over (", e.what(),
                            ")");
            ++skipped;
        }
        // The failed step's error comes back from the reset too; it is already told.
        write.tryReset();
        write.clearBindings();
    }
    return skipped;
}

// Runs one table's carry. In salvage mode (a damaged source, where a read can fail and SQLite
// then rolls back the transaction it ran in) each table commits on its own and a table that
// fails is logged and given up; otherwise the caller's one transaction holds them all.
void CarryTable(SQLite::Database& fresh, bool salvage, const std::string& table,
                const std::string& columns, const std::string& where) {
    if (!salvage) {
        CarryRows(fresh, table, columns, where.c_str());
        return;
    }
    try {
        SQLite::Transaction transaction(fresh);
        CarryRows(fresh, table, columns, where.c_str());
        transaction.commit();
    } catch (const std::exception& e) {
        Log::ErrorParts("Database: the ", table, " rows could not be carried over (", e.what(),
                        ")");
    }
}

// The levels the player made or imported, with their stages and the facts kept beside them; a
// new catalogue never holds them (their proofs travel with the device-recorded solutions).
void CarryOwnLevels(SQLite::Database& fresh, bool salvage, const Schema& kept, const Schema& mine) {
    const std::string first = std::to_string(LocalDB::kFirstOwnLevelId);
    std::string stages = " WHERE id IN (";
    stages += std::to_string(LocalDB::kImportedStage);
    stages += ", ";
    stages += std::to_string(LocalDB::kMyLevelsStage);
    stages += ")";
    const std::string stageColumns = SharedColumns(kept, mine, "Stage");
    if (stageColumns.find("\"id\"") != std::string::npos)
        CarryTable(fresh, salvage, "Stage", stageColumns, stages);
    const std::string levelColumns = SharedColumns(kept, mine, "Level");
    if (levelColumns.find("\"id\"") != std::string::npos)
        CarryTable(fresh, salvage, "Level", levelColumns, " WHERE id >= " + first);
    if (!kept.count("OwnLevel")) return;
    fresh.exec(OwnLevelSchema());
    CarryTable(fresh, salvage, "OwnLevel", db::ColumnList<OwnLevel>(), "");
}

void CarryTables(SQLite::Database& fresh, bool salvage, const Schema& kept, const Schema& mine) {
    const std::string stats = SharedColumns(kept, mine, "LevelStats");
    if (stats.find("\"level_id\"") != std::string::npos)
        CarryTable(fresh, salvage, "LevelStats", stats, "");
    // Only the solutions recorded on the device; without the flag none can be told apart.
    const std::string solutions = SharedColumns(kept, mine, "LevelSolution");
    if (solutions.find("\"level_id\"") != std::string::npos &&
        solutions.find("\"uploaded\"") != std::string::npos)
        CarryTable(fresh, salvage, "LevelSolution", solutions, " WHERE uploaded = 0");
    CarryOwnLevels(fresh, salvage, kept, mine);
}

// Moves the player's statistics and own recordings from `keptPath` into the open new copy,
// as far as the kept tables hold them: an older copy may lack a column, or a table. With
// `salvage` (a damaged copy) whatever can be read comes over and the rest is given up;
// otherwise all of it comes over in one transaction, or none of it and this throws.
void CarryProgress(SQLite::Database& fresh, const std::string& keptPath, bool salvage) {
    SQLite::Statement attach(fresh, "ATTACH DATABASE ? AS kept");
    attach.bind(1, keptPath);
    attach.exec();
    try {
        const Schema kept = ReadSchema(fresh, "kept");
        const Schema mine = ReadSchema(fresh);
        if (salvage) {
            CarryTables(fresh, true, kept, mine);
        } else {
            SQLite::Transaction transaction(fresh);
            CarryTables(fresh, false, kept, mine);
            transaction.commit();
        }
    } catch (...) {
        fresh.exec("DETACH DATABASE kept");
        throw;
    }
    fresh.exec("DETACH DATABASE kept");
}

// Checks the new copy and carries progress into it. False with *error when the copy is not
// the shipped database it should be or the progress could not be carried (*carryFailed).
bool PrepareNewCopy(const std::string& tempPath, const std::string& shippedCatalogue,
                    const PlayerCopy& player, const std::string& playerPath, std::string* error,
                    bool* carryFailed) {
    *carryFailed = false;
    try {
        SQLite::Database db(tempPath, SQLite::OPEN_READWRITE, kBusyTimeoutMs);
        QuickCheck(db);
        if (ReadCatalogue(db) != shippedCatalogue) throw std::runtime_error("catalogue differs");
        if (player.readable) {
            try {
                CarryProgress(db, playerPath, false);
            } catch (const std::exception& e) {
                *carryFailed = true;
                if (error)
                    *error = "the progress in " + playerPath + " could not be carried over (" +
                             e.what() + "); the file is kept";
                return false;
            }
            Log::InfoParts("Database progress carried over from catalogue ", player.catalogue);
        } else if (player.damaged) {
            // A damaged file may still hold readable rows of progress (the damage elsewhere):
            // whatever can be read comes over, row by row; the rest is lost either way.
            try {
                CarryProgress(db, playerPath, true);
                Log::InfoParts("Database: what could be read of ", playerPath, " was carried over");
            } catch (const std::exception& e) {
                Log::ErrorParts("Database: nothing could be carried over from ", playerPath, " (",
                                e.what(), ")");
            }
        }
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = "the copy of the shipped database at " + tempPath + " is damaged: " + e.what();
        return false;
    }
}

void RemoveCompanions(const std::string& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) FileOps::RemoveIfExists(path + suffix);
}

// Removes the temporary copies that processes killed while building one left behind; a living
// process's copy is its own business.
void RemoveStaleTemps(const std::string& writablePath) {
    namespace fs = std::filesystem;
    const std::string prefix =
        fs::path(DatabaseProvisioner::TempPathFor(writablePath, 0)).filename().string();
    const std::string legacy = fs::path(writablePath).filename().string() + ".incoming";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(FileOps::FolderOf(writablePath), ec)) {
        const std::string name = entry.path().filename().string();
        if (name == legacy) {
            FileOps::RemoveIfExists(entry.path().string());
            continue;
        }
        if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(ec)) continue;
        const long pid = std::atol(name.c_str() + prefix.size());
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            FileOps::RemoveIfExists(entry.path().string());
    }
}

void LogWhyReplaced(const PlayerCopy& player, const std::string& path,
                    const std::string& shippedCatalogue) {
    if (!player.exists) {
        Log::Info("Database not in Persistent path");
    } else if (!player.readable) {
        Log::ErrorParts("Database at ", path, " is damaged (", player.reason,
                        "); moved aside and replaced");
    } else if (!player.usable) {
        Log::ErrorParts("Database at ", path, " is unusable (", player.reason,
                        "); replacing it, its progress carried over");
    } else {
        Log::InfoParts("Database catalogue ", player.catalogue, " replaced by ", shippedCatalogue);
    }
}

}  // namespace

bool DatabaseProvisioner::Provision(const std::string& shippedPath, const std::string& writablePath,
                                    std::string* error, const CopyFunction& copy) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string reason;
    if (!engine::IsRegularFile(shippedPath))
        return fail("cannot read the shipped database " + shippedPath + ": not a regular file");
    std::string shippedCatalogue;
    Schema shippedSchema;
    try {
        SQLite::Database shipped(shippedPath, SQLite::OPEN_READONLY, kBusyTimeoutMs);
        shippedCatalogue = ReadCatalogue(shipped);
        shippedSchema = ReadSchema(shipped);
    } catch (const std::exception& e) {
        return fail("cannot read the shipped database " + shippedPath + ": " + e.what());
    }

    if (!FileOps::EnsureWritableFolder(FileOps::FolderOf(writablePath), &reason))
        return fail("cannot write the database " + writablePath + ": " + reason);
    // SQLite would open each of these, and a FIFO among them would block the start for ever.
    if (!engine::StoreFilesAreRegular(writablePath, &reason))
        return fail("cannot open the database " + writablePath + ": " + reason);

    const PlayerCopy player = Examine(writablePath, shippedSchema);
    if (player.usable && player.catalogue == shippedCatalogue) return true;
    // Held locked by another process: a sound file that must not be mistaken for a damaged one.
    if (player.busy) return fail("the database " + writablePath + " is in use: " + player.reason);
    // Unreadable for a reason that is not damage (no access, an I/O error): the file may be
    // fine, so it is neither replaced nor moved; the start stops naming it.
    if (player.exists && !player.readable && !player.damaged)
        return fail("cannot read the database " + writablePath + ": " + player.reason);
    LogWhyReplaced(player, writablePath, shippedCatalogue);

    RemoveStaleTemps(writablePath);
    const std::string temp = TempPathFor(writablePath, ::getpid());
    auto dropTemp = [&] {
        FileOps::RemoveIfExists(temp);
        RemoveCompanions(temp);
    };
    dropTemp();
    const CopyFunction& doCopy = copy ? copy : CopyFunction(FileOps::CopyFileDurably);
    bool carryFailed = false;
    bool replaced =
        doCopy(shippedPath, temp, &reason) &&
        PrepareNewCopy(temp, shippedCatalogue, player, writablePath, &reason, &carryFailed) &&
        FileOps::SyncFile(temp, &reason);
    // A damaged file is kept for a closer look rather than overwritten.
    std::string aside;
    if (replaced && player.damaged) replaced = engine::MoveAside(writablePath, &aside, &reason);
    if (replaced) {
        // A journal left beside the old file would be played back into the new one.
        RemoveCompanions(writablePath);
        replaced = FileOps::ReplaceAtomically(temp, writablePath, &reason);
    }
    if (!replaced) {
        dropTemp();
        // A copy that still works plays on with its older catalogue (a full disk, a failed
        // carry-over); the next start tries again.
        if (player.usable) {
            Log::ErrorParts("Database: the update to catalogue ", shippedCatalogue,
                            " could not be written (", reason, "); playing on with catalogue ",
                            player.catalogue);
            return true;
        }
        (void)carryFailed;
        return fail("cannot write the database " + writablePath + ": " + reason);
    }
    if (!aside.empty()) Log::ErrorParts("Database: the damaged copy is kept as ", aside);
    Log::Info("Database written");
    return true;
}
