#pragma once
#include "app/Options.h"

// Sets up the platform (paths, window or headless, audio), builds the game scene and runs the
// main loop. Returns the process exit code.
int Run(const AppOptions& options);
