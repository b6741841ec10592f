#pragma once
#include <string>
#include <vector>

// Writes RGBA8 rows (top to bottom) as a PNG; false when the file cannot be written.
bool WritePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h);
