// Random cutters over a full field of sand pieces: every outline the cut leaves is simple and
// counterclockwise, and no cut ever adds sand.
//
// The input is read as a list of cuts, 13 bytes each: a kind byte, then six 16-bit values
// mapped onto the field and a little beyond it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/GameGlobals.h"
#include "terrain/Cutters.h"
#include "terrain/Poly.h"
#include "terrain/TerrainService.h"
#include "tests/terrain/TerrainTestUtil.h"

namespace {

using ClipperLib::Path;
using ClipperLib::Paths;

// Keeps the pieces from multiplying without bound over a long input.
constexpr size_t kMaxPieces = 2000;

struct Reader {
    const std::uint8_t* data;
    size_t size;
    size_t at = 0;
    // A value in [lo, hi].
    float Next(float lo, float hi) {
        unsigned v = 0;
        if (at + 1 < size) v = data[at] | (data[at + 1] << 8);
        at += 2;
        return lo + (hi - lo) * static_cast<float>(v) / 65535.0f;
    }
};

Paths FullField() {
    Paths field;
    const int columns = GameGlobals::soilColumns * GameGlobals::soilMultiple;
    const int rows = GameGlobals::soilRows * GameGlobals::soilMultiple;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) field.push_back(Zandor::Poly::CellOutline(x, y));
    return field;
}

Path NextCutter(std::uint8_t kind, Reader& r) {
    const engine::Vec2 a{r.Next(-10, 50), r.Next(-10, 90)};
    const engine::Vec2 b{r.Next(-10, 50), r.Next(-10, 90)};
    const float s = r.Next(0, 12);
    const float t = r.Next(-720, 720);
    switch (kind % 4) {
        case 0:
            return Cutters::GetCutterTouchPath(a, b, s);
        case 1:
            return Cutters::GetCutterBoxPath(a, {s, b.x / 4}, t);
        case 2:
            return Cutters::GetCutterExplosionPath(a, s, s * (b.y + 10) / 100);
        default:
            return Cutters::GetCutterRoundedCornerPath(a, s, static_cast<int>(t / 90) * 90);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Paths pieces = FullField();
    Reader r{data, size};
    while (r.at < size) {
        const std::uint8_t kind = data[r.at++];
        const Path cutter = NextCutter(kind, r);
        Paths next;
        for (const Path& piece : pieces) {
            const double before = ClipperLib::Area(piece);
            double after = 0;
            for (const Path& out : TerrainService::Carve(piece, cutter)) {
                if (!terrain_test::IsSimple(out) || ClipperLib::Area(out) <= 0) std::abort();
                after += ClipperLib::Area(out);
                next.push_back(out);
            }
            if (after > before) std::abort();
        }
        pieces.swap(next);
        if (pieces.size() > kMaxPieces) break;
    }
    return 0;
}
