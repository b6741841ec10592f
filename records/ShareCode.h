#pragma once
// A level as a short text that players can paste, mail or put in a link: the level record with
// its proof (the recorded solve, carried as the record's solution) and its theme.
//
// Form: URL-safe base64 (A-Z a-z 0-9 - _, no padding) of
//   byte 0      the code's version (kVersion)
//   byte 1      the theme index
//   bytes 2-5   CRC-32 of byte 0, byte 1 and the zlib stream, big-endian
//   bytes 6-    a zlib stream of the level's compact JSON (RecordJson)
//
// Decoding treats the text as hostile: its length, its alphabet, the checksum, the version, the
// inflated size (a small stream can inflate to gigabytes) and the record itself (RecordJson's
// limits, then LevelRules) are checked before anything is returned. Whether the proof solves
// the level needs the game and is checked above this layer.
#include <cstddef>
#include <string>
#include <string_view>

#include "records/LevelData.h"

struct SharedLevel {
    LevelData level;  // level.solution is the proof
    int theme_index = 0;
};

namespace ShareCode {

inline constexpr int kVersion = 1;
// A code longer than this is refused before it is read: no real level comes near it.
inline constexpr std::size_t kMaxCodeChars = 512 * 1024;
// Most bytes the level's JSON may inflate to.
inline constexpr std::size_t kMaxJsonBytes = 4 * 1024 * 1024;

// Why a code was refused. The message of each is a text key of the localization table.
enum class Refusal {
    None,
    Empty,
    TooLong,
    NotACode,      // a character outside the alphabet, or too short to hold the header
    Damaged,       // checksum wrong, stream broken or cut short
    NewerVersion,  // made by a later game
    TooBig,        // inflates beyond kMaxJsonBytes
    NotALevel,     // the JSON is no readable level record (RecordJson's limits included)
    BreaksRules,   // a readable record the editor could not have made (LevelRules)
    Unsolvable,    // the proof does not solve the level (set above this layer)
};

// The player's message for a refusal, in English; also its localization key.
const char* RefusalText(Refusal why);

std::string Encode(const SharedLevel& shared);
// The code around `stream` as given (no deflating, any version byte): what a later game, a
// damaged copy or a hostile page may hand the reader. For tests and fuzzers.
std::string Wrap(int version, int theme_index, std::string_view stream);

// Fills *out and returns Refusal::None, or returns why the code is refused (leaving *out
// unchanged, *detail saying what exactly for logs and tools). Surrounding white space and
// line breaks inside the code (a mail program's wrapping) are ignored.
Refusal Decode(std::string_view code, SharedLevel* out, std::string* detail = nullptr);

}  // namespace ShareCode
