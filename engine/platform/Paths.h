#pragma once
// The two folders the game uses: the read-only package folder (shipped database, themes,
// fonts) and the writable folder (player's database, preferences, logs).
// Process-wide; set once at start-up from the command line, before anything opens a file.
#include <string>

namespace engine {

class Paths {
  public:
    // Default: DefaultPackageDir(ProgramDir()).
    static std::string PackageDir();
    // Default: $XDG_DATA_HOME/zandor, else $HOME/.local/share/zandor, else the account's home
    // folder's .local/share/zandor; "" when none of them is an absolute path.
    static std::string WritableDir();

    // --package-dir / --data-dir; an empty text restores the default.
    static void SetPackageDir(const std::string& dir);
    static void SetWritableDir(const std::string& dir);

    // dir + "/" + name.
    static std::string PackageFile(const std::string& name);
    static std::string WritableFile(const std::string& name);

    // Creates the writable folder (and its parents) when missing and checks that a file can be
    // created in it. Fails too when there is no writable folder at all. On failure returns false
    // and, when error is given, says why, naming the path.
    static bool EnsureWritableDir(std::string* error = nullptr);

    // The folder the running program lives in, without a trailing slash.
    static std::string ProgramDir();
    // "package" beside the program when that folder exists (a build tree), else the installed
    // data folder relative to the program's (<prefix>/games -> <prefix>/share/games/zandor).
    static std::string DefaultPackageDir(const std::string& programDir);

    // The default writable folder for the given environment values and the account's home
    // folder from the user database (nullptr = unset); "" when none is an absolute path.
    static std::string DefaultWritableDir(const char* xdgDataHome, const char* home,
                                          const char* accountHome = nullptr);
    // The home folder the user database gives this process's account; "" when none.
    static std::string AccountHome();
};

}  // namespace engine
