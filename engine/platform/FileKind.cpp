/*
 * Classifies a path by stat alone; any stat failure counts as not regular.
 */
#include "engine/platform/FileKind.h"

#include <sys/stat.h>

namespace engine {

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace engine
