#pragma once
// What kind of file a path names, asked without opening it: opening a FIFO for reading blocks
// until a writer comes, and a device may never end.
#include <string>

namespace engine {

// True when `path` names a regular file (symbolic links followed). A folder, FIFO, socket,
// device or missing path gives false; every package read treats those as missing files.
bool IsRegularFile(const std::string& path);

}  // namespace engine
