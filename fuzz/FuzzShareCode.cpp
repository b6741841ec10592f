// Any text given to the share code reader is read or refused with a reason; a level it accepts
// keeps the editor's rules and comes back unchanged from its own code. The input is tried as a
// code, and as the bytes inside one (given the right checksum and alphabet), so that the
// fuzzer reaches the inflater and the record reader past the checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/LevelRules.h"
#include "records/ShareCode.h"

namespace {

std::string Wrap(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes = {
        ShareCode::kVersion, size ? data[0] : std::uint8_t{0}, 0, 0, 0, 0};
    if (size > 1) bytes.insert(bytes.end(), data + 1, data + size);
    uLong crc = crc32(0, bytes.data(), 2);
    crc = crc32(crc, bytes.data() + 6, static_cast<uInt>(bytes.size() - 6));
    for (int k = 0; k < 4; ++k) bytes[2 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) out.push_back(a[(acc >> (bits -= 6)) & 63]);
    }
    if (bits) out.push_back(a[(acc << (6 - bits)) & 63]);
    return out;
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
