#pragma once
// What kind of file a path names, asked without opening it: opening a FIFO for reading blocks
// until a writer comes, and a device may never end.
#include <string>

namespace engine {

// True when `path` names a regular file (symbolic links followed). A folder, FIFO, socket,
// device or missing path gives false; every package read treats those as missing files.
bool IsRegularFile(const std::string& path);

// True when `path` is a regular file or nothing at all; false, with *error ("PATH is a FIFO,
// not a regular file"), for anything else, which the game must not open.
bool IsRegularOrAbsent(const std::string& path, std::string* error = nullptr);

// open(2) that never blocks on a FIFO or a device and never opens one: the file is opened
// without blocking, and anything but a regular file is closed again with errno EINVAL
// (ENXIO for a FIFO without a reader when writing). The descriptor is close-on-exec and in
// blocking mode again. -1 on failure, with errno set.
int OpenRegular(const std::string& path, int flags, int mode = 0644);

}  // namespace engine
