#pragma once
// The command line of the zandor program.
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    std::string dataDir;     // writable folder; empty: the default under XDG_DATA_HOME
    std::string packageDir;  // read-only package folder; empty: the build's package folder
    int width = 0;           // 0: the default size (540x960 window, 1080x1920 headless)
    int height = 0;
    std::string lang;  // overrides the system language when set
    std::string logFile;
    bool headless = false;
    int level = 0;  // 0: start on the title screen
    bool autoplay = false;
    float seconds = 0;  // game-time bound; 0: unbounded (window) / default (headless)
    std::string screenshot;
    std::string inputScript;  // --input FILE: scripted taps, drags and keys
    bool dev = false;
    bool launcher = false;
    bool noAds = false;  // --no-ads: the advertising stand-in has no fill
    bool edit = false;   // --edit [ID]: the level editor, on a copy of level ID (0: new)
    int editLevel = 0;
    std::string importCode;  // --import CODE|FILE: a shared level, or a file holding its code
    bool help = false;       // --help / -h: print the usage and the options, then exit 0
    bool version = false;    // --version: print the name and version, then exit 0
};

// Parses argv[1..]; on an unknown or malformed option returns nullopt and sets `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string* error);
const char* UsageLine();
// The usage line followed by one line per option.
const char* HelpText();
// "zandor " and the project's version.
const char* VersionText();
