#pragma once
// The stored JSON form of level descriptions and solutions.
//
// Written form: one object per record, keys named and ordered as the record's fields, every
// field written, enumerations as integers, vectors as {"x","y"}, compact (no spaces). Floats
// are written as the shortest decimal that reads back to the same 32-bit float ("0.1");
// NaN and infinities, which JSON cannot hold, are written as 0.
//
// Reading: missing keys and null values keep the record's defaults, unknown keys are ignored.
// Text that is not JSON, a value of the wrong type, an integer outside 32 bits or an
// enumeration value outside its range fails the read with one message saying where; so does a
// record beyond RecordLimits (too many elements in a list, a position far outside the field, a
// size or rotation out of range).
#include <string>
#include <string_view>

#include "records/LevelData.h"
#include "records/Solution.h"

class RecordJson {
  public:
    static std::string ToJson(const LevelData& level);
    static std::string ToJson(const Solution& solution);

    // On success fills *out and returns true. On failure returns false, leaves *out unchanged
    // and, when error is given, sets it to a one-line reason. Never throws.
    static bool FromJson(std::string_view text, LevelData* out, std::string* error = nullptr);
    static bool FromJson(std::string_view text, Solution* out, std::string* error = nullptr);
};
