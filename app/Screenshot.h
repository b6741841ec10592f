#pragma once
#include <string>
#include <vector>

// Writes RGBA8 rows (top to bottom) as a PNG; false, with *reason naming the path, when the file
// cannot be written whole.
bool WritePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h,
              std::string* reason = nullptr);
