#include "app/Runner.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr float kHeadlessDefaultSeconds = 10.0f;
}  // namespace

int Run(const AppOptions& o) {
    if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
        std::fprintf(stderr, "zandor: cannot write the log file %s\n", o.logFile.c_str());
        return 2;
    }
    const int w = o.width > 0 ? o.width : (o.headless ? 1080 : 540);
    const int h = o.height > 0 ? o.height : (o.headless ? 1920 : 960);
    engine::Screen::SetSize(w, h);
    engine::Time::Reset();
    engine::Scene scene;
    const float limit = o.seconds > 0 ? o.seconds : kHeadlessDefaultSeconds;
    while (engine::Time::time() + 1e-4f < limit) scene.Tick(kHeadlessFrame);
    return 0;
}
