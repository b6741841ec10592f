#pragma once
// The system clipboard's text. Headless runs (no video) and platforms without one keep the text
// in memory for the run, so copy and paste still meet.
#include <string>

namespace engine::Clipboard {

void SetText(const std::string& text);
// "" when the clipboard holds no text.
std::string GetText();

}  // namespace engine::Clipboard
