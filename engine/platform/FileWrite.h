#pragma once
// Writing a whole file and knowing it is all there: every write and the close are checked, so a
// full disk, a missing folder or a folder in the file's place is a failure with its reason.
#include <string>
#include <string_view>

namespace engine {

// Creates or truncates `path` and writes `bytes` to it. False, with *reason ("cannot write
// PATH: No space left on device"), when any step fails; a partly written file may remain.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason);

}  // namespace engine
