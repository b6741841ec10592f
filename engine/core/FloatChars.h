#pragma once
// Float to text and back, the way std::to_chars and std::from_chars do it: the shortest
// decimal that reads back to the same float, fixed or scientific notation whichever is shorter
// (fixed on a tie). libc++ before 14, which the browser build has, lacks the float overloads;
// there the portable forms below stand in, written to give the same bytes.
#include <charconv>
#include <system_error>

namespace engine {

// Writes `value` into [first, last); returns the end of the text, or `last` with nothing
// written when it does not fit (32 characters always do). NaN and infinities are written as
// "nan", "-nan", "inf" and "-inf".
char* FloatToChars(char* first, char* last, float value);
// Reads a float in the general format from the start of [first, last): no leading blanks or
// plus sign, no hexadecimal. On a range error the value is left unchanged.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

// The portable forms, built on the C library's correctly rounded printf and strtof; the
// tests compare them with the standard library's on the desktop.
char* PortableFloatToChars(char* first, char* last, float value);
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value);

}  // namespace engine
