#pragma once
// Puts the player's level database in place at start-up.
//
// The player's copy is kept when it opens for writing, passes SQLite's quick check, holds every
// table and column of the shipped copy and its Version "catalogue" equals the shipped copy's.
// Otherwise the shipped copy replaces it: copied to a temporary file, synced, checked, then
// renamed over the old one, so a crash at any point leaves the old file or the new one, never
// part of one.
//
// Progress is never thrown away while it can be read. A copy that is readable (read-only, of
// another catalogue, with a table or column missing) has its LevelStats rows and its
// device-recorded solutions (LevelSolution with uploaded 0) carried into the new copy, as far
// as its columns hold them, before the rename; so are the player's own and imported levels
// (their Level and Stage rows and the OwnLevel table). The carry goes row by row: a row that
// cannot be carried is skipped and logged. When the carry-over fails as a whole the old file
// stays untouched: a copy that still works is played on, any other stops the start with a
// message.
// The same when the new copy cannot be written at all (a full disk): a working copy plays on
// and the next start tries again. A damaged copy (not a database, corrupt, failing the quick
// check) is moved aside to the first free numbered name (engine/platform/BrokenFiles.h); a copy
// that cannot be read for another reason (no access) is left alone and stops the start.
// Nothing is written when the player's copy is current, and no file the game opens here may be
// a FIFO or a device: those stop the start with a message rather than block it.
#include <functional>
#include <string>

class DatabaseProvisioner {
  public:
    // Copies a file and syncs it; false with *error on failure.
    using CopyFunction =
        std::function<bool(const std::string& from, const std::string& to, std::string* error)>;

    // Provisions writablePath from shippedPath; `copy` defaults to FileOps::CopyFileDurably.
    // False, with *error naming the path, when the shipped copy cannot be read or the writable
    // copy cannot be written.
    static bool Provision(const std::string& shippedPath, const std::string& writablePath,
                          std::string* error, const CopyFunction& copy = {});

    // Where the first damaged player's copy is kept when it is replaced; later ones are
    // numbered after it (".broken.2", ...).
    static std::string BrokenPathFor(const std::string& writablePath) {
        return writablePath + ".broken";
    }
    // The temporary file process `pid` builds a replacement in: two copies of the game never
    // share one.
    static std::string TempPathFor(const std::string& writablePath, long pid) {
        return writablePath + ".incoming-" + (pid > 0 ? std::to_string(pid) : std::string());
    }
};
