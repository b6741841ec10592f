/*
 * Passes the pixels and the reason pointer unchanged to the engine's PNG writer.
 */
#include "app/Screenshot.h"

#include "engine/render/Screenshot.h"

bool WritePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h,
              std::string* reason) {
    return engine::SavePNG(path, rgba, w, h, reason);
}
