#pragma once
// Writing frames to PNG files.
#include <string>
#include <vector>

namespace engine {

class Renderer;

// Writes RGBA8 rows (top to bottom, w * h * 4 bytes) as a PNG; false, one log line and *reason
// (naming the path) on failure: bad size, short buffer, a file that could not be written whole.
bool SavePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h,
             std::string* reason = nullptr);

// Writes the renderer's last frame at its full size; call after Render and before the
// window's Swap. False when the backend cannot read frames (the null one) or writing fails.
bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string* reason = nullptr);

}  // namespace engine
