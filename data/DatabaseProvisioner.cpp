#include "data/DatabaseProvisioner.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <filesystem>

#include "data/FileOps.h"
#include "engine/core/Log.h"

namespace {

using engine::Log;

constexpr const char* kCatalogue = "catalogue";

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

struct PlayerCopy {
    bool exists = false;
    bool healthy = false;  // opens for writing, passes the quick check, has a Version table
    std::string catalogue;
    std::string reason;  // why it is not healthy
};

PlayerCopy Examine(const std::string& path) {
    PlayerCopy copy;
    std::error_code ec;
    copy.exists = std::filesystem::exists(path, ec);
    if (!copy.exists) return copy;
    try {
        // Opening for writing also rolls back a journal left by a crash.
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        if (sqlite3_db_readonly(db.getHandle(), "main") != 0) {
            copy.reason = "the file is read-only";
            return copy;
        }
        QuickCheck(db);
        copy.catalogue = ReadCatalogue(db);
        copy.healthy = true;
    } catch (const std::exception& e) {
        copy.reason = e.what();
    }
    return copy;
}

// Moves the player's statistics and own recordings from `keptPath` into the open new copy.
void CarryProgress(SQLite::Database& fresh, const std::string& keptPath) {
    SQLite::Statement attach(fresh, "ATTACH DATABASE ? AS kept");
    attach.bind(1, keptPath);
    attach.exec();
    try {
        SQLite::Transaction transaction(fresh);
        fresh.exec(
            "INSERT OR REPLACE INTO main.LevelStats (level_id, unlocked, solved, "
            "solution_unlocked, p1, p2, p3, time_spent, restarts, solved_times, stars, uploaded) "
            "SELECT level_id, unlocked, solved, solution_unlocked, p1, p2, p3, time_spent, "
            "restarts, solved_times, stars, uploaded FROM kept.LevelStats");
        fresh.exec(
            "INSERT OR REPLACE INTO main.LevelSolution (level_id, solution, last_change, "
            "uploaded) SELECT level_id, solution, last_change, uploaded FROM kept.LevelSolution "
            "WHERE uploaded = 0");
        transaction.commit();
    } catch (...) {
        fresh.exec("DETACH DATABASE kept");
        throw;
    }
    fresh.exec("DETACH DATABASE kept");
}

// Checks the new copy and carries progress into it. False with *error when the copy is not
// the shipped database it should be.
bool PrepareNewCopy(const std::string& tempPath, const std::string& shippedCatalogue,
                    const PlayerCopy& player, const std::string& playerPath, std::string* error) {
    try {
        SQLite::Database db(tempPath, SQLite::OPEN_READWRITE);
        QuickCheck(db);
        if (ReadCatalogue(db) != shippedCatalogue) throw std::runtime_error("catalogue differs");
        if (player.healthy) {
            try {
                CarryProgress(db, playerPath);
                Log::InfoParts("Database progress carried over from catalogue ", player.catalogue);
            } catch (const std::exception& e) {
                Log::ErrorParts("Database progress in ", playerPath,
                                " could not be carried over: ", e.what());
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

void LogWhyReplaced(const PlayerCopy& player, const std::string& path,
                    const std::string& shippedCatalogue) {
    if (!player.exists) {
        Log::Info("Database not in Persistent path");
    } else if (!player.healthy) {
        Log::ErrorParts("Database at ", path, " is unusable (", player.reason, "); replacing it");
    } else {
        Log::InfoParts("Database catalogue ", player.catalogue, " replaced by ", shippedCatalogue);
    }
}

}  // namespace

bool DatabaseProvisioner::Provision(const std::string& shippedPath, const std::string& writablePath,
                                    std::string* error, const CopyFunction& copy) {
    std::string shippedCatalogue;
    try {
        SQLite::Database shipped(shippedPath, SQLite::OPEN_READONLY);
        shippedCatalogue = ReadCatalogue(shipped);
    } catch (const std::exception& e) {
        if (error) *error = "cannot read the shipped database " + shippedPath + ": " + e.what();
        return false;
    }

    std::string reason;
    if (!FileOps::EnsureWritableFolder(FileOps::FolderOf(writablePath), &reason)) {
        if (error) *error = "cannot write the database " + writablePath + ": " + reason;
        return false;
    }

    const PlayerCopy player = Examine(writablePath);
    if (player.healthy && player.catalogue == shippedCatalogue) return true;
    LogWhyReplaced(player, writablePath, shippedCatalogue);

    const std::string temp = TempPathFor(writablePath);
    FileOps::RemoveIfExists(temp);
    RemoveCompanions(temp);
    const CopyFunction& doCopy = copy ? copy : CopyFunction(FileOps::CopyFileDurably);
    if (!doCopy(shippedPath, temp, &reason) ||
        !PrepareNewCopy(temp, shippedCatalogue, player, writablePath, &reason) ||
        !FileOps::SyncFile(temp, &reason)) {
        FileOps::RemoveIfExists(temp);
        RemoveCompanions(temp);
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
