// Any text given to the level tool's stroke-script reader is read or refused with a reason; an
// accepted script has strokes, points near the field and a positive speed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "records/RecordLimits.h"
#include "tools/SolutionTool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StrokeScript script;
    std::string error;
    if (!StrokeScript::Parse(text, &script, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (script.strokes.empty() || !(script.speed > 0)) std::abort();
    for (const StrokeScript::Stroke& stroke : script.strokes)
        for (const engine::Vec2& p : stroke.points)
            if (!RecordLimits::InsideX(p.x) || !RecordLimits::InsideY(p.y)) std::abort();
    return 0;
}
