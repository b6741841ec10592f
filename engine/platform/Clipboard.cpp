/*
 * Each text set is kept in a process-wide string and also goes to SDL when its video subsystem is
 * up; reads fall back to that string.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

namespace engine::Clipboard {

namespace {
std::string& Kept() {
    static std::string text;
    return text;
}
bool SystemClipboard() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
}  // namespace

void SetText(const std::string& text) {
    Kept() = text;
    if (SystemClipboard()) SDL_SetClipboardText(text.c_str());
}

std::string GetText() {
    if (!SystemClipboard() || !SDL_HasClipboardText()) return Kept();
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated this text, so it is freed once copied.
    SDL_free(text);
    return out;
}

}  // namespace engine::Clipboard
