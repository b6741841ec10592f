#include "data/DatabaseProvisioner.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>

#include "data/DatabaseSchema.h"
#include "data/FileOps.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"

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
        QuickCheck(db);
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
        copy.busy = e.getErrorCode() == SQLITE_BUSY || e.getErrorCode() == SQLITE_LOCKED;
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

// The levels the player made or imported, with their stages and the facts kept beside them; a
// new catalogue never holds them (their proofs travel with the device-recorded solutions).
void CarryOwnLevels(SQLite::Database& fresh, const Schema& kept, const Schema& mine) {
    const std::string first = std::to_string(LocalDB::kFirstOwnLevelId);
    std::string stages = "(";
    stages += std::to_string(LocalDB::kImportedStage);
    stages += ", ";
    stages += std::to_string(LocalDB::kMyLevelsStage);
    stages += ")";
    const std::string stageColumns = SharedColumns(kept, mine, "Stage");
    if (stageColumns.find("\"id\"") != std::string::npos)
        fresh.exec("INSERT OR REPLACE INTO main.Stage (" + stageColumns + ") SELECT " +
                   stageColumns + " FROM kept.Stage WHERE id IN " + stages);
    const std::string levelColumns = SharedColumns(kept, mine, "Level");
    if (levelColumns.find("\"id\"") != std::string::npos)
        fresh.exec("INSERT OR REPLACE INTO main.Level (" + levelColumns + ") SELECT " +
                   levelColumns + " FROM kept.Level WHERE id >= " + first);
    if (!kept.count("OwnLevel")) return;
    fresh.exec(kOwnLevelSchema);
    fresh.exec(
        "INSERT OR REPLACE INTO main.OwnLevel (level_id, theme_index, proven) SELECT level_id, "
        "theme_index, proven FROM kept.OwnLevel");
}

// Moves the player's statistics and own recordings from `keptPath` into the open new copy,
// as far as the kept tables hold them: an older copy may lack a column, or a table.
void CarryProgress(SQLite::Database& fresh, const std::string& keptPath) {
    SQLite::Statement attach(fresh, "ATTACH DATABASE ? AS kept");
    attach.bind(1, keptPath);
    attach.exec();
    try {
        const Schema kept = ReadSchema(fresh, "kept");
        const Schema mine = ReadSchema(fresh);
        SQLite::Transaction transaction(fresh);
        const std::string stats = SharedColumns(kept, mine, "LevelStats");
        if (stats.find("\"level_id\"") != std::string::npos) {
            fresh.exec("INSERT OR REPLACE INTO main.LevelStats (" + stats + ") SELECT " + stats +
                       " FROM kept.LevelStats");
        }
        // Only the solutions recorded on the device; without the flag none can be told apart.
        const std::string solutions = SharedColumns(kept, mine, "LevelSolution");
        if (solutions.find("\"level_id\"") != std::string::npos &&
            solutions.find("\"uploaded\"") != std::string::npos) {
            fresh.exec("INSERT OR REPLACE INTO main.LevelSolution (" + solutions + ") SELECT " +
                       solutions + " FROM kept.LevelSolution WHERE uploaded = 0");
        }
        CarryOwnLevels(fresh, kept, mine);
        transaction.commit();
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
        SQLite::Database db(tempPath, SQLite::OPEN_READWRITE);
        QuickCheck(db);
        if (ReadCatalogue(db) != shippedCatalogue) throw std::runtime_error("catalogue differs");
        if (player.readable) {
            try {
                CarryProgress(db, playerPath);
            } catch (const std::exception& e) {
                *carryFailed = true;
                if (error)
                    *error = "the progress in " + playerPath + " could not be carried over (" +
                             e.what() + "); the file is kept";
                return false;
            }
            Log::InfoParts("Database progress carried over from catalogue ", player.catalogue);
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

void LogWhyReplaced(const PlayerCopy& player, const std::string& path,
                    const std::string& shippedCatalogue) {
    if (!player.exists) {
        Log::Info("Database not in Persistent path");
    } else if (!player.readable) {
        Log::ErrorParts("Database at ", path, " is damaged (", player.reason, "); kept as ", path,
                        ".broken and replaced");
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
    std::string shippedCatalogue;
    Schema shippedSchema;
    try {
        SQLite::Database shipped(shippedPath, SQLite::OPEN_READONLY);
        shippedCatalogue = ReadCatalogue(shipped);
        shippedSchema = ReadSchema(shipped);
    } catch (const std::exception& e) {
        if (error) *error = "cannot read the shipped database " + shippedPath + ": " + e.what();
        return false;
    }

    std::string reason;
    if (!FileOps::EnsureWritableFolder(FileOps::FolderOf(writablePath), &reason)) {
        if (error) *error = "cannot write the database " + writablePath + ": " + reason;
        return false;
    }

    const PlayerCopy player = Examine(writablePath, shippedSchema);
    if (player.usable && player.catalogue == shippedCatalogue) return true;
    // Held locked by another process (a second copy of the game): a sound file that must not
    // be mistaken for a damaged one.
    if (player.busy) {
        if (error) *error = "the database " + writablePath + " is in use: " + player.reason;
        return false;
    }
    LogWhyReplaced(player, writablePath, shippedCatalogue);

    const std::string temp = TempPathFor(writablePath);
    auto dropTemp = [&] {
        FileOps::RemoveIfExists(temp);
        RemoveCompanions(temp);
    };
    dropTemp();
    const CopyFunction& doCopy = copy ? copy : CopyFunction(FileOps::CopyFileDurably);
    bool carryFailed = false;
    if (!doCopy(shippedPath, temp, &reason) ||
        !PrepareNewCopy(temp, shippedCatalogue, player, writablePath, &reason, &carryFailed) ||
        !FileOps::SyncFile(temp, &reason)) {
        dropTemp();
        // A copy that still works plays on with its older catalogue; the next start tries again.
        if (carryFailed && player.usable) {
            Log::ErrorParts("Database: ", reason);
            return true;
        }
        if (error) *error = "cannot write the database " + writablePath + ": " + reason;
        return false;
    }
    // A damaged file is kept for a closer look rather than overwritten.
    if (player.exists && !player.readable &&
        !FileOps::ReplaceAtomically(writablePath, BrokenPathFor(writablePath), &reason)) {
        dropTemp();
        if (error) *error = "cannot write the database " + writablePath + ": " + reason;
        return false;
    }
    // A journal left beside the old file would be played back into the new one.
    RemoveCompanions(writablePath);
    if (!FileOps::ReplaceAtomically(temp, writablePath, &reason)) {
        FileOps::RemoveIfExists(temp);
        if (error) *error = "cannot write the database " + writablePath + ": " + reason;
        return false;
    }
    Log::Info("Database written");
    return true;
}
