// Prints every float of a fixed sample as the game writes it, each parsed back, and every
// level and solution record of a content folder read and written again. The browser build's
// copy runs under node; the web tests compare its output with the desktop's byte for byte.
//
// usage: float_chars_dump CONTENT_DIR > out.txt   (the count of values goes to stderr)
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FloatChars.h"
#include "records/RecordJson.h"

namespace {

std::vector<float> Sample() {
    std::vector<float> out = {0.0f,
                              -0.0f,
                              1.0f,
                              0.1f,
                              1e-5f,
                              1e16f,
                              3.4028235e38f,
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min()};
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        out.insert(out.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY), -p});
    }
    std::uint32_t state = 2027;
    for (int i = 0; i < 1000000; ++i) {
        state = state * 1664525u + 1013904223u;
        const float v = std::bit_cast<float>(state);
        if (std::isfinite(v)) out.push_back(v);
    }
    for (int i = -100000; i <= 100000; ++i) out.push_back(static_cast<float>(i) / 1000.0f);
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <typename Record>
bool DumpRecords(const std::filesystem::path& folder, long* count) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Record record;
        std::string error;
        if (!RecordJson::FromJson(ReadFile(f), &record, &error)) {
            std::fprintf(stderr, "%s: %s\n", f.c_str(), error.c_str());
            return false;
        }
        std::printf("%s %s\n", f.filename().c_str(), RecordJson::ToJson(record).c_str());
        ++*count;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: float_chars_dump CONTENT_DIR\n");
        return 2;
    }
    long values = 0, records = 0;
    for (float v : Sample()) {
        char text[48];
        char* end = engine::FloatToChars(text, text + sizeof text, v);
        *end = '\0';
        float back = 0;
        const auto r = engine::FloatFromChars(text, end, back);
        std::printf("%08x %s %08x %d\n", std::bit_cast<std::uint32_t>(v), text,
                    std::bit_cast<std::uint32_t>(back), static_cast<int>(r.ec));
        ++values;
    }
    const std::filesystem::path content = argv[1];
    if (!DumpRecords<LevelData>(content / "levels", &records) ||
        !DumpRecords<Solution>(content / "solutions", &records))
        return 1;
    std::fprintf(stderr, "%ld values, %ld records\n", values, records);
    return 0;
}
