#pragma once
// Where a label's text breaks into lines of a given width.
//
// Words separated by spaces break at the spaces. Chinese and Japanese, written without spaces,
// may break between any two characters, except that a line does not start with closing
// punctuation, a small kana or a prolonged sound mark (、。」ー ッ ...) and does not end with
// opening punctuation (「（ ...). Hangul keeps to its spaces like a European language. A word
// wider than the line on its own is cut at the last character that fits. A newline in the
// text always breaks.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// `measure` gives the width in pixels of a piece of the text. Lines come without the spaces
// they were broken at.
std::vector<std::string> BreakLines(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& measure);

}  // namespace engine
