#pragma once
// What a scripted run can write down about the game at one moment, for the checks that walk
// the program by its buttons: the screen, the level, and the texts and buttons on screen.
#include <string>

class GameSession;

// A JSON object: "screen" (the state's name), "level_id" (the player's level), "level_name",
// "score", "toast" (the message showing, or ""), "labels" (every text on an active object:
// "path", its objects' names from the canvas down joined by "/", and "text") and "buttons"
// ("name", "interactable").
std::string DescribeState(GameSession& session);

// Writes DescribeState to `path`; false with a log line when it could not be written whole.
bool WriteState(GameSession& session, const std::string& path);
