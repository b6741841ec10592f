#pragma once
// How deeply JSON text nests, found without recursion. A tree parser, a copy or a dump of a
// parsed value recurses once per level, so text nested a few hundred thousand deep overflows
// the stack; every reader of outside JSON (levels, solutions, scripts, themes, content) checks
// the text first and every writer checks the value it is handed.
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace json_depth {

// Far deeper than any file of the game nests (a level: five), far below what a recursion
// of this depth costs in stack.
constexpr int kMaxDepth = 64;

// The deepest nesting of arrays and objects in `text` (0 for a bare value), strings skipped;
// stops counting once past `limit` and returns limit + 1.
int DepthOf(std::string_view text, int limit = kMaxDepth);
// True when `text` nests no deeper than `limit`.
inline bool TextWithin(std::string_view text, int limit = kMaxDepth) {
    return DepthOf(text, limit) <= limit;
}
// The same for a value already built (before it is written), without recursion.
bool ValueWithin(const nlohmann::json& value, int limit = kMaxDepth);

}  // namespace json_depth
