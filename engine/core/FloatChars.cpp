#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// libc++ announces the float overloads with this macro from version 14 on; libstdc++ has had
// them since GCC 11.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define ZANDOR_PORTABLE_FLOAT_CHARS 1
#endif

namespace engine {
namespace {

// The shortest round-tripping digits of a finite, positive `value` and its decimal exponent:
// value ~= 0.d1d2d3... * 10^exponent read as d1.d2d3... * 10^(exponent - 1).
struct Digits {
    char text[16];  // significant digits, no dot
    int count = 0;
    int exponent = 0;  // of the first digit, as in scientific notation
};

bool ReadsBack(const char* text, float value) {
    return std::strtof(text, nullptr) == value;
}

// Scientific text with `digits` significant digits, correctly rounded (ties to even).
void Scientific(char* out, size_t size, float value, int digits) {
    std::snprintf(out, size, "%.*e", digits - 1, static_cast<double>(value));
}

// The next or previous `digits`-digit decimal from a scientific text (one unit in its last
// place up or down), in the same notation; false when it leaves the text's decade.
bool StepLastDigit(const char* in, char* out, size_t size, int direction) {
    std::string mantissa;
    const char* e = std::strchr(in, 'e');
    for (const char* c = in; c < e; ++c)
        if (*c != '.') mantissa += *c;
    int i = static_cast<int>(mantissa.size()) - 1;
    if (direction > 0) {
        while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
        if (i < 0) return false;
        ++mantissa[i];
    } else {
        while (i >= 0 && mantissa[i] == '0') mantissa[i--] = '9';
        if (i < 0 || (i == 0 && mantissa[0] == '1' && mantissa.size() == 1)) return false;
        --mantissa[i];
        if (mantissa[0] == '0') return false;
    }
    std::string text(1, mantissa[0]);
    if (mantissa.size() > 1) {
        text += '.';
        text.append(mantissa, 1, std::string::npos);
    }
    std::snprintf(out, size, "%s%s", text.c_str(), e);
    return true;
}

Digits ShortestDigits(float value) {
    char text[48];
    char chosen[48] = {};
    for (int digits = 1; digits <= 9; ++digits) {
        Scientific(text, sizeof text, value, digits);
        if (ReadsBack(text, value)) {
            std::strcpy(chosen, text);
            break;
        }
        // Beside a power of two the float's rounding interval is lopsided: a decimal of this
        // length one step away from the nearest can still read back when the nearest does not.
        char other[48];
        if ((StepLastDigit(text, other, sizeof other, 1) && ReadsBack(other, value)) ||
            (StepLastDigit(text, other, sizeof other, -1) && ReadsBack(other, value))) {
            std::strcpy(chosen, other);
            break;
        }
    }
    Digits d;
    const char* e = std::strchr(chosen, 'e');
    for (const char* c = chosen; c < e; ++c)
        if (*c != '.') d.text[d.count++] = *c;
    while (d.count > 1 && d.text[d.count - 1] == '0') --d.count;
    d.text[d.count] = '\0';
    d.exponent = std::atoi(e + 1);
    return d;
}

std::string FixedText(const Digits& d, float value) {
    std::string out;
    if (d.exponent < 0) {
        out = "0.";
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out.append(d.text, static_cast<size_t>(d.count));
    } else if (d.exponent + 1 >= d.count) {
        // Where the digits end before the decimal point the standard library writes the
        // float's exact integer value, not the digits padded with zeros; the length is the
        // same either way.
        char exact[48];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(value));
        out = exact;
    } else {
        out.assign(d.text, static_cast<size_t>(d.exponent + 1));
        out += '.';
        out.append(d.text + d.exponent + 1, static_cast<size_t>(d.count - d.exponent - 1));
    }
    return out;
}

std::string ScientificText(const Digits& d) {
    std::string out(1, d.text[0]);
    if (d.count > 1) {
        out += '.';
        out.append(d.text + 1, static_cast<size_t>(d.count - 1));
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return out + exponent;
}

char* Put(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) return last;
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
}

}  // namespace

char* PortableFloatToChars(char* first, char* last, float value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return Put(first, last, sign + "nan");
    if (std::isinf(value)) return Put(first, last, sign + "inf");
    if (value == 0.0f) return Put(first, last, sign + "0");
    const Digits d = ShortestDigits(std::fabs(value));
    const std::string fixed = FixedText(d, std::fabs(value));
    const std::string scientific = ScientificText(d);
    return Put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value) {
    // What strtof would take beyond the general format (blanks, '+', hexadecimal) is cut off
    // before it sees the text.
    const char* p = first;
    if (p < last && *p == '-') ++p;
    if (p == last || *p == '+' || std::isspace(static_cast<unsigned char>(*p)))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    const size_t digitsStart = static_cast<size_t>(p - first);
    if (text.size() > digitsStart + 1 && text[digitsStart] == '0' &&
        (text[digitsStart + 1] == 'x' || text[digitsStart + 1] == 'X'))
        text.resize(digitsStart + 1);
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    // strtof also says ERANGE for a subnormal result, which the standard library takes.
    if (errno == ERANGE && (parsed == 0.0f || std::isinf(parsed)))
        return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
}

#ifdef ZANDOR_PORTABLE_FLOAT_CHARS
char* FloatToChars(char* first, char* last, float value) {
    return PortableFloatToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return PortableFloatFromChars(first, last, value);
}
#else
char* FloatToChars(char* first, char* last, float value) {
    const std::to_chars_result r = std::to_chars(first, last, value);
    return r.ec == std::errc() ? r.ptr : last;
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#endif

}  // namespace engine
