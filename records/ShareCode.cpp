/*
 * Turns a shared level into pasteable text and back. Encode deflates the level's JSON and hands
 * the stream to Wrap, which puts version, theme and checksum in front and spells the bytes in
 * base64. Decode walks the same path backwards, and the first step that fails ends it with its own
 * Refusal. The steps depend on their order: the size check comes before the header is read, the
 * checksum before the stream is inflated, and the JSON must parse before the level rules are
 * applied.
 */
#include "records/ShareCode.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

#include "records/LevelRules.h"
#include "records/RecordJson.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ShareCode::Refusal;

constexpr std::size_t kHeader = 6;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Bits queue up in acc, newest at the low end, and bits counts those not yet written. Older bits
// shift out of the top of the 32-bit word harmlessly, because fewer than six are ever pending
// between bytes.
std::string ToBase64Url(const Bytes& in) {
    std::string out;
    out.reserve((in.size() * 4 + 2) / 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t b : in) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63]);
        }
    }
    // One or two input bytes left over leave 2 or 4 pending bits, padded with zeros on the right.
    // The single byte 0x41 gives 010000 and then 01 padded to 010000, both 16, so the text is
    // "QQ".
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 63]);
    return out;
}

// Inverse of kAlphabet, so the two must change together. The -1 for any other character is what
// makes FromBase64Url stop.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// False for a character outside the alphabet.
bool FromBase64Url(std::string_view in, Bytes* out) {
    // An upper bound: white space inside the text adds characters but yields no bytes.
    out->reserve(in.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        if (IsSpace(c)) continue;
        const int v = SextetOf(c);
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // Fewer than eight pending bits are dropped without a look, which takes care of the encoder's
    // zero padding: "QQ" carries 12 bits, gives back 0x41 and leaves 4.
    return true;
}

// Skips bytes 2 to 5, where the result itself is stored, so Wrap can call it before they are
// filled in and Decode while they hold the stored value. Needs at least kHeader bytes, or the
// length subtraction wraps around; both callers see to that.
std::uint32_t Checksum(const Bytes& data) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, data.data(), 2);
    crc = crc32(crc, data.data() + kHeader, static_cast<uInt>(data.size() - kHeader));
    return static_cast<std::uint32_t>(crc);
}

Bytes Deflate(const std::string& text) {
    // The worst-case size for this input, so compress2 cannot run out of room. It then sets size
    // to the bytes really written, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// Inflates at most kMaxJsonBytes; a stream that would give more is refused as it grows, so a
// bomb never gets the memory it asks for.
Refusal Inflate(const std::uint8_t* data, std::size_t size, std::string* out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return Refusal::Damaged;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    std::array<char, 16384> chunk;
    int rc = Z_OK;
    Refusal why = Refusal::None;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        // A stream cut exactly where a chunk filled up gets past the check at the loop's end; the
        // next call then has no input to work on, returns Z_BUF_ERROR and is caught here.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            why = Refusal::Damaged;
            break;
        }
        out->append(chunk.data(), chunk.size() - zs.avail_out);
        // Tested after each chunk, so out exceeds the limit by at most one chunk, 16384 bytes,
        // before the loop stops.
        if (out->size() > ShareCode::kMaxJsonBytes) {
            why = Refusal::TooBig;
            break;
        }
        // Input used up without the stream's end: the code was cut short.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            why = Refusal::Damaged;
            break;
        }
    }
    // Bytes after the stream's end are no part of any code we make.
    if (why == Refusal::None && zs.avail_in != 0) why = Refusal::Damaged;
    // Each way out of the loop leads here, so zlib's state is released on refusal too; a return
    // inside the loop would leak it.
    inflateEnd(&zs);
    return why;
}

// Lets Decode set the detail and return the reason in one statement; detail may be null.
Refusal Refuse(Refusal why, std::string* detail, const std::string& text) {
    if (detail) *detail = text;
    return why;
}

}  // namespace

const char* ShareCode::RefusalText(Refusal why) {
    switch (why) {
        case Refusal::None:
            return "";
        case Refusal::Empty:
            return "Paste a level code first.";
        case Refusal::TooLong:
            return "This text is far too long to be a level code.";
        case Refusal::NotACode:
            return "This is not a level code.";
        case Refusal::Damaged:
            return "This level code is damaged. Copy it again in full.";
        case Refusal::NewerVersion:
            return "This level was made with a newer version of the game.";
        case Refusal::TooBig:
        case Refusal::NotALevel:
        case Refusal::BreaksRules:
            return "This level code holds no level the game can play.";
        case Refusal::Unsolvable:
            return "This level's solution does not solve it.";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Version and theme index are cut to their low byte, so only 0 to 255 survive the trip: a theme
// index of 256 would come back as 0.
std::string ShareCode::Wrap(int version, int theme_index, std::string_view stream) {
    Bytes data(kHeader);
    data[0] = static_cast<std::uint8_t>(version & 0xFF);
    data[1] = static_cast<std::uint8_t>(theme_index & 0xFF);
    data.insert(data.end(), stream.begin(), stream.end());
    const std::uint32_t crc = Checksum(data);
    // Most significant byte first, with shifts of 24, 16, 8 and 0; Decode rebuilds the number in
    // the same order.
    for (int k = 0; k < 4; ++k) data[2 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    return ToBase64Url(data);
}

std::string ShareCode::Encode(const SharedLevel& shared) {
    const Bytes stream = Deflate(RecordJson::ToJson(shared.level));
    return Wrap(kVersion, shared.theme_index,
                std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
}

ShareCode::Refusal ShareCode::Decode(std::string_view code, SharedLevel* out, std::string* detail) {
    while (!code.empty() && IsSpace(code.front())) code.remove_prefix(1);
    while (!code.empty() && IsSpace(code.back())) code.remove_suffix(1);
    if (code.empty()) return Refuse(Refusal::Empty, detail, "no code");
    // Counted after the ends are trimmed, but line breaks inside the code still count.
    if (code.size() > kMaxCodeChars)
        return Refuse(Refusal::TooLong, detail,
                      "a code of " + std::to_string(code.size()) + " characters");
    Bytes data;
    if (!FromBase64Url(code, &data))
        return Refuse(Refusal::NotACode, detail, "a character outside the code's alphabet");
    // A header with no stream behind it is refused too, so from here on bytes 0 to 5 can be read
    // and Checksum's precondition holds.
    if (data.size() <= kHeader) return Refuse(Refusal::NotACode, detail, "too short");
    std::uint32_t stored = 0;
    for (int k = 0; k < 4; ++k) stored = (stored << 8) | data[2 + k];
    if (stored != Checksum(data)) {
        // A code of a later version may checksum differently; say which it is when it can.
        if (data[0] > kVersion)
            return Refuse(Refusal::NewerVersion, detail,
                          "version " + std::to_string(data[0]) + " (checksum not checked)");
        return Refuse(Refusal::Damaged, detail, "the checksum does not match");
    }
    // The checksum matches here, so the version byte is as written: a higher one means a later
    // game, a lower one was never a code.
    if (data[0] != kVersion)
        return Refuse(data[0] > kVersion ? Refusal::NewerVersion : Refusal::NotACode, detail,
                      "version " + std::to_string(data[0]));
    std::string json;
    if (const Refusal why = Inflate(data.data() + kHeader, data.size() - kHeader, &json);
        why != Refusal::None)
        return Refuse(why, detail,
                      why == Refusal::TooBig ? "the level inflates beyond its limit"
                                             : "the compressed level is broken");
    // Filled on the side and moved to *out only after the last check, which keeps the caller's
    // level untouched on every refusal.
    SharedLevel shared;
    shared.theme_index = data[1];
    std::string error;
    if (!RecordJson::FromJson(json, &shared.level, &error))
        return Refuse(Refusal::NotALevel, detail, error);
    if (!LevelRules::Check(shared.level, true, &error))
        return Refuse(Refusal::BreaksRules, detail, error);
    *out = std::move(shared);
    return Refusal::None;
}
