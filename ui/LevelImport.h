#pragma once
// Importing a shared level: the one entry behind the stage screen's Import button, the desktop's
// `zandor --import`, the level tool's `import` and the web page's `#level=CODE`.
//
// The code is read as hostile input (ShareCode::Decode), its theme checked against the themes
// shipped, and its proof replayed in the field; only a level its own proof solves is kept, in
// the "Imported" stage, and then opened for play. A refused code is told to the player in a
// message box and changes nothing: no row, no file, no preference.
#include <functional>
#include <string>

#include "records/ShareCode.h"

struct ImportResult {
    ShareCode::Refusal refusal = ShareCode::Refusal::None;  // None: accepted
    std::string message;     // what the player was told, in their language
    std::string detail;      // what exactly was wrong, for logs and tools
    int level_id = 0;        // the new level's id when accepted
    bool cancelled = false;  // the player stopped the check: nothing was kept, nothing is told
};

// Starts the import of `code` in the running game. Returns at once with Refusal::None when the
// code reads and the proof check has begun, or with the refusal (then `done` is called too,
// before returning). `done`, when given, receives the final result once the check is over.
ImportResult ImportLevelCode(const std::string& code,
                             std::function<void(const ImportResult&)> done = {});

// Whether an import's proof check is running.
bool ImportInProgress();
