#pragma once
// Moving levels between the game and content/: a level of the catalogue as a share code, and
// a share code, checked as the game checks an import (its proof replayed), as the JSON files
// of a new level of content/.
#include <string>

#include "ui/LevelImport.h"

class GameSession;

namespace LevelTransfer {

// The share code of level_id in the database at dbPath: the level with its recorded solution
// as the proof and its stage's theme. False, with *error, for a level that is not there, has
// no solution, or breaks the editor's rules (a code of it would be refused).
bool Export(const std::string& dbPath, int level_id, std::string* code, std::string* error);

// Imports `code` in `session` as the game does, and when it is accepted writes
// <contentDir>/levels/<id>.json (in `stage`, after the stage's last level) and
// <contentDir>/solutions/<id>.json. Nothing is written for a refused code or an id in use.
// *result is the import's verdict; false with *error when nothing was written.
bool Import(GameSession& session, const std::string& code, const std::string& contentDir, int id,
            int stage, ImportResult* result, std::string* error);

}  // namespace LevelTransfer
