// Any text given to the solution record reader is read or refused; a solution it accepts keeps
// every drag point near the field and reads back from its own written form unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/RecordJson.h"
#include "records/RecordLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Solution solution;
    std::string error;
    if (!RecordJson::FromJson(text, &solution, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (solution.sectionList.size() > RecordLimits::maxSections) std::abort();
    for (const SolutionSection& section : solution.sectionList) {
        if (section.dragList.size() > RecordLimits::maxDragPoints) std::abort();
        for (const DragPos& d : section.dragList)
            if (!RecordLimits::InsidePathX(d.x) || !RecordLimits::InsidePathY(d.y)) std::abort();
    }
    Solution again;
    if (!RecordJson::FromJson(RecordJson::ToJson(solution), &again) || !(again == solution))
        std::abort();
    return 0;
}
