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
// (their Level and Stage rows and the OwnLevel table). When that carry-over fails the old file
// stays untouched: a copy that still works is played on, any other stops the start with a message.
// A damaged copy (not a database, failing the quick check) is kept as BrokenPathFor.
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

    // Where a damaged player's copy is kept when it is replaced.
    static std::string BrokenPathFor(const std::string& writablePath) {
        return writablePath + ".broken";
    }
    // The temporary file a replacement is built in.
    static std::string TempPathFor(const std::string& writablePath) {
        return writablePath + ".incoming";
    }
};
