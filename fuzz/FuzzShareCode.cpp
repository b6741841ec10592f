// Any text given to the share code reader is read or refused with a reason; a level it accepts
// keeps the editor's rules and comes back unchanged from its own code. The input is tried as a
// code, and as the bytes inside one (given the right checksum and alphabet), so that the
// fuzzer reaches the inflater and the record reader past the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/LevelRules.h"
#include "records/ShareCode.h"

namespace {

std::string Wrap(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return ShareCode::Wrap(ShareCode::kVersion, 0, {});
    return ShareCode::Wrap(ShareCode::kVersion, data[0],
                           std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
}

void Check(std::string_view code) {
    SharedLevel level;
    std::string detail;
    const ShareCode::Refusal why = ShareCode::Decode(code, &level, &detail);
    if (why != ShareCode::Refusal::None) {
        if (detail.empty() || std::string_view(ShareCode::RefusalText(why)).empty()) std::abort();
        return;
    }
    if (!LevelRules::Check(level.level, true, nullptr)) std::abort();
    SharedLevel again;
    if (ShareCode::Decode(ShareCode::Encode(level), &again) != ShareCode::Refusal::None ||
        !(again.level == level.level) || again.theme_index != level.theme_index)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(Wrap(data, size));
    return 0;
}
