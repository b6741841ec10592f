#pragma once
// Where a recording or a replay stands in the level's solution. Indices only: the solution's
// section list grows while a recording runs, so nothing may point into it.
#include <cstdint>
#include <vector>

#include "records/Solution.h"

struct SolutionCursor {
    std::int32_t solutionSectionIndex = 0;   // the section being recorded or replayed
    std::int32_t solutionPlaybackIndex = 0;  // the next step to replay in it
    std::int32_t solutionDragIndex = 0;      // the next drag position to follow in it
    // The section whose two lists are current; -1 when none is (no recording or replay). It
    // stays on the last section when a replay runs past the end.
    std::int32_t listsSection = -1;

    // All three cursors at 0 and section 0's lists current.
    void Reset() {
        solutionSectionIndex = solutionPlaybackIndex = solutionDragIndex = 0;
        listsSection = 0;
    }
    void Clear() { listsSection = -1; }

    // The current section's lists in `solution`; nullptr when there are none.
    std::vector<SolutionPlaybackFrame>* playbackFrames(Solution& solution) const {
        SolutionSection* s = Section(solution);
        return s ? &s->playbackFrames : nullptr;
    }
    std::vector<DragPos>* dragList(Solution& solution) const {
        SolutionSection* s = Section(solution);
        return s ? &s->dragList : nullptr;
    }

  private:
    SolutionSection* Section(Solution& solution) const {
        if (listsSection < 0 ||
            listsSection >= static_cast<std::int32_t>(solution.sectionList.size()))
            return nullptr;
        return &solution.sectionList[static_cast<size_t>(listsSection)];
    }
};
