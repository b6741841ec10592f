#pragma once
// What the page asks of the game beyond playing it.
#include <string>

class GameSession;

namespace web {

// "#level=CODE" in the page's address: the shared level behind CODE, to play now. The import
// of share codes belongs to the level editor; until the game has it this says so in the log
// and returns false.
bool OpenShareCode(GameSession& session, const std::string& code);

}  // namespace web
