#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/Render.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool SavePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) {
        Log::ErrorParts("screenshot: no image to write to ", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::ErrorParts("screenshot: could not write ", path);
        return false;
    }
    return true;
}

bool SaveScreenshot(Renderer& renderer, const std::string& path) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h)) {
        Log::ErrorParts("screenshot: this renderer cannot read its frame: ", path);
        return false;
    }
    return SavePNG(path, rgba, w, h);
}

}  // namespace engine
