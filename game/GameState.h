#pragma once
#include <cstdint>

// The screen states; the numbers are fixed.
enum class GameState : std::int32_t {
    loading = 0,
    mainView = 1,
    stageView = 2,
    shopView = 3,
    settingsView = 4,
    gameView = 5,
    levelCompletedView = 6,
    nextLevel = 7,
    stageError = 8,
    editorView = 9,  // the level editor, its test play and the check of an imported level
};
