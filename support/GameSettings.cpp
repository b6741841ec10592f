/*
 * Gives the shared switches their storage and their values at program start.
 */
#include "support/GameSettings.h"

bool GameSettings::soundOn = true;
bool GameSettings::musicOn = true;
bool GameSettings::vibrateOn = true;
bool GameSettings::handOverlay = false;
bool GameSettings::symbolsOn = false;
bool GameSettings::developerMode = false;
