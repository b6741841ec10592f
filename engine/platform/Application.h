#pragma once
// What the program says about itself and how a scene asks to be replaced. A scene calls
// LoadScene; the program picks the request up between frames (TakeSceneRequest) and builds
// the named scene in place of the current one.
#include <string>

namespace engine {

class Application {
  public:
    static std::string productName();  // "Zandor"
    static std::string version();      // the build's version, "0.1.0"
    // False where the program cannot end itself (a browser tab): there "quit" is no choice.
    static bool canQuit();
    // Asks for the named scene to replace the current one after this frame.
    static void LoadScene(const std::string& name);
    // The scene asked for since the last call, or "" when none; clears the request.
    static std::string TakeSceneRequest();
};

}  // namespace engine
