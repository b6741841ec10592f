/*
 * Reports the program's name and version, and holds one pending scene request: LoadScene
 * overwrites it, so the last call wins.
 */
#include "engine/platform/Application.h"

#ifndef ZANDOR_VERSION
#define ZANDOR_VERSION "0.0.0"
#endif

namespace engine {
namespace {
std::string& Request() {
    static std::string request;
    return request;
}
}  // namespace

std::string Application::productName() {
    return "Zandor";
}
std::string Application::version() {
    return ZANDOR_VERSION;
}
bool Application::canQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}
void Application::LoadScene(const std::string& name) {
    Request() = name;
}
std::string Application::TakeSceneRequest() {
    std::string out;
    // Swapping with an empty string hands the name over and clears the request in one step.
    out.swap(Request());
    return out;
}

}  // namespace engine
