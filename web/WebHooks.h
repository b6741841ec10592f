#pragma once
// What the page asks of the game beyond playing it.
#include <string>

class GameSession;

namespace web {

// "#level=CODE" in the page's address: the shared level behind CODE, imported as the stage
// screen's Import button does (its proof checked, then opened for play). False when the code
// is refused at once (the player is told why).
bool OpenShareCode(GameSession& session, const std::string& code);

}  // namespace web
