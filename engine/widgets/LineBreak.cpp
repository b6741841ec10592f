#include "engine/widgets/LineBreak.h"

#include <string_view>

namespace engine {
namespace {

struct CodePoint {
    char32_t c;
    size_t at;  // byte offset in the text
};

// Malformed bytes come through as themselves, one code point each.
std::vector<CodePoint> Decode(const std::string& s) {
    std::vector<CodePoint> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80           ? 1
                      : (b >> 5) == 0x6  ? 2
                      : (b >> 4) == 0xE  ? 3
                      : (b >> 3) == 0x1E ? 4
                                         : 1;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        int k = 1;
        for (; k < n && i + k < s.size(); ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) break;
            c = (c << 6) | (cont & 0x3F);
        }
        if (k < n) {
            out.push_back({b, i});
            ++i;
            continue;
        }
        out.push_back({c, i});
        i += n;
    }
    return out;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Scripts written without spaces between words: kana, ideographs, their punctuation and the
// full-width forms.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view kChars =
        U"、。，．・：；？！゛゜ヽヾゝゞ々ー）」』】〕〉》〙〗｝］”’"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ～〜‥…"
        U"!),.:;?]}％";
    return kChars.find(c) != std::u32string_view::npos || (c >= 0x31F0 && c <= 0x31FF);
}

bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view kChars = U"（「『【〔〈《〘〖｛［“‘([{";
    return kChars.find(c) != std::u32string_view::npos;
}

}  // namespace

std::vector<std::string> BreakLines(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& measure) {
    const std::vector<CodePoint> cps = Decode(text);
    const size_t n = cps.size();
    auto byteAt = [&](size_t i) { return i < n ? cps[i].at : text.size(); };
    // The line [from, to) in code points, without the spaces and newline it ends with.
    auto piece = [&](size_t from, size_t to) {
        while (to > from && (IsSpace(cps[to - 1].c) || cps[to - 1].c == U'\n')) --to;
        return text.substr(byteAt(from), byteAt(to) - byteAt(from));
    };
    enum class Kind { None, May, Must };
    // kinds[i]: may (or must) a line end before code point i.
    std::vector<Kind> kinds(n + 1, Kind::None);
    kinds[n] = Kind::Must;
    for (size_t i = 1; i < n; ++i) {
        const char32_t a = cps[i - 1].c, b = cps[i].c;
        if (a == U'\n')
            kinds[i] = Kind::Must;
        else if (IsSpace(a) && !IsSpace(b))
            kinds[i] = Kind::May;
        else if (!IsSpace(a) && !IsSpace(b) && (BreaksAnywhere(a) || BreaksAnywhere(b)) &&
                 !NoLineStart(b) && !NoLineEnd(a))
            kinds[i] = Kind::May;
    }
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < n) {
        size_t end = 0;
        for (size_t i = pos + 1; i <= n; ++i) {
            if (kinds[i] == Kind::None) continue;
            if (width > 0 && end > 0 && measure(piece(pos, i)) > width) break;
            end = i;
            if (kinds[i] == Kind::Must) break;
        }
        // Nothing up to the first break fits: cut at the last character that does.
        if (width > 0 && measure(piece(pos, end)) > width) {
            size_t cut = pos + 1;
            while (cut + 1 < end && measure(piece(pos, cut + 1)) <= width) ++cut;
            end = cut;
        }
        lines.push_back(piece(pos, end));
        pos = end;
    }
    return lines;
}

}  // namespace engine
