/*
 * Saves a renderer's last frame as a PNG. SaveScreenshot reads the pixels back and hands them to
 * SavePNG, which checks the buffer, encodes it into memory and only then writes the file. Every
 * failure logs a line, fills *reason if given, and returns false.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/platform/FileWrite.h"
#include "engine/render/Render.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {
// stb may deliver the PNG in several chunks, so each is added to the string passed as context.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}
}  // namespace

bool SavePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h,
             std::string* reason) {
    auto fail = [&](const std::string& why) {
        Log::ErrorParts("screenshot: ", why);
        if (reason) *reason = why;
        return false;
    };
    // Signs are tested first, since a negative size would turn huge as size_t. A 2 x 3 image needs
    // 24 bytes; extra bytes are ignored.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4)
        return fail("no image to write to " + path);
    // Encoded in memory first: stb's own file output does not check its writes.
    std::string png;
    if (!stbi_write_png_to_func(Append, &png, w, h, 4, rgba.data(), w * 4))
        return fail("could not encode " + path);
    std::string why;
    if (!WriteWholeFile(path, png, &why)) return fail(why);
    return true;
}

bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string* reason) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h)) {
        Log::ErrorParts("screenshot: this renderer cannot read its frame: ", path);
        if (reason) *reason = "the renderer cannot read its frame";
        return false;
    }
    return SavePNG(path, rgba, w, h, reason);
}

}  // namespace engine
