/*
 * Measures how deeply JSON nests, by a character scan for text and an explicit work list for built
 * values.
 */
#include "records/JsonDepth.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace json_depth {

// Brackets are only counted, not paired by kind, so "[}" gives 1 and a stray closer at depth 0 is
// ignored.
int DepthOf(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over; otherwise \" would end the string
            // early and brackets inside it would count.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return limit + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool ValueWithin(const nlohmann::json& value, int limit) {
    std::vector<std::pair<const nlohmann::json*, int>> open{{&value, 0}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        if (!node->is_structured()) continue;
        // An empty array or object is a level too, as in DepthOf.
        if (depth + 1 > limit) return false;
        for (const auto& child : *node) open.emplace_back(&child, depth + 1);
    }
    return true;
}

}  // namespace json_depth
