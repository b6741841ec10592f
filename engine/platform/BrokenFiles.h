#pragma once
// Damaged stores are moved aside, never deleted and never written over: the first to
// PATH.broken, later ones to PATH.broken.2, PATH.broken.3, ... so every one of them stays for
// a closer look, and the newest readable one can still give back what the live store lost.
#include <string>
#include <vector>

namespace engine {

// Renames `path` (and its SQLite journal, which belongs to it) to the first free numbered
// name; false with *error when it cannot. *aside is the name it now has.
bool MoveAside(const std::string& path, std::string* aside, std::string* error = nullptr);

// The moved-aside copies of `path` that are regular files, newest (highest number) first.
std::vector<std::string> BrokenCopies(const std::string& path);

// Checks a SQLite file and its companions (-journal, -wal, -shm): each must be a regular file
// or absent, since SQLite would open them and block on a FIFO. False with *error otherwise.
bool StoreFilesAreRegular(const std::string& path, std::string* error = nullptr);

}  // namespace engine
