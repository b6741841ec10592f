#pragma once
// The player's switches that every sound-making part reads. The settings screen owns them and
// keeps them in the preferences store ("soundOn", "musicOn", "vibrateOn"); until it loads
// them they are on. handOverlay shows a hand under the finger while digging.
struct GameSettings {
    static bool soundOn;
    static bool musicOn;
    static bool vibrateOn;
    static bool handOverlay;
    // A symbol on every ball and basket for telling colours apart ("symbolsOn", off unless set).
    static bool symbolsOn;
    // Developer mode (--dev): shortcuts that players must not have, such as the lock toggle.
    static bool developerMode;
};
