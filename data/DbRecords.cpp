/*
 * Formats a LevelStats record as one line of text.
 */
#include "data/DbRecords.h"

std::string LevelStats::ToString() const {
    return "[Level: Id=" + std::to_string(level_id) + ", unlocked=" + std::to_string(unlocked) +
           " solved=" + std::to_string(solved) + "]";
}
