#include "app/Runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/Screenshot.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"
#include "game/AutoplayBot.h"
#include "game/GameManager.h"
#include "session/GameSession.h"
#include "ui/UIManager.h"

namespace {
constexpr float kHeadlessDefaultSeconds = 10.0f;
constexpr float kAutoplayDefaultSeconds = 180.0f;
constexpr float kScreenshotLinger = 2.5f;

std::vector<std::string> SystemLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = list; l->language; ++l) {
            std::string code = l->language;
            if (l->country) code += std::string("_") + l->country;
            out.push_back(code);
        }
        SDL_free(list);
    }
    if (out.empty())
        if (const char* lang = std::getenv("LANG")) out.push_back(lang);
    return out;
}

bool SaveScreenshot(engine::Renderer& renderer, const std::string& path) {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(px, w, h) || !WritePNG(path, px, w, h)) {
        engine::Log::ErrorParts("could not write the screenshot ", path);
        return false;
    }
    engine::Log::InfoParts("screenshot written: ", path);
    return true;
}
}  // namespace

int Run(const AppOptions& o) {
    if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
        std::fprintf(stderr, "zandor: cannot write the log file %s\n", o.logFile.c_str());
        return 2;
    }
    const bool wantGL = !o.headless || !o.screenshot.empty();
    int w = o.width > 0 ? o.width : (o.headless ? 1080 : 540);
    int h = o.height > 0 ? o.height : (o.headless ? 1920 : 960);

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    if (wantGL) {
        engine::WindowOptions wo;
        wo.width = w;
        wo.height = h;
        wo.offscreen = o.headless;
        window = engine::Window::Create(wo);
        if (!window) {
            std::fprintf(stderr, "zandor: no OpenGL ES 3 window could be opened\n");
            if (!o.headless) return 1;
        } else {
            w = window->width();
            h = window->height();
            renderer = engine::CreateGLRenderer();
            if (!renderer->Init(w, h))
                renderer.reset();
            else
                engine::Canvas::InstallInterfacePass(*renderer);
        }
    }
    if (!o.headless) {
        if (auto audio = engine::CreateSdlAudio()) engine::Audio::SetBackend(std::move(audio));
    }

    SessionOptions so;
    so.packageDir = o.packageDir;
    so.dataDir = o.dataDir;
    so.width = w;
    so.height = h;
    so.lang = o.lang;
    so.systemLocales = SystemLocales();
    so.headless = o.headless;
    so.dev = o.dev;
    std::string error;
    auto session = GameSession::Create(so, &error);
    if (!session) {
        std::fprintf(stderr, "zandor: %s\n", error.c_str());
        return 1;
    }

    if (o.level > 0) session->EnterLevel(o.level);
    AutoplayBot* bot = nullptr;
    if (o.autoplay) {
        if (o.level <= 0) session->EnterLevel(session->gm().playerData->level_id);
        bot = &session->StartAutoplay();
    }
    const float limit =
        o.seconds > 0 ? o.seconds : (o.autoplay ? kAutoplayDefaultSeconds : kHeadlessDefaultSeconds);
    auto draw = [&] {
        if (renderer) renderer->Render(session->scene());
    };

    if (o.headless) {
        // With a screenshot asked for, an autoplay run lingers after the completion long
        // enough for the level-complete panel to show in the picture.
        const float linger = o.screenshot.empty() ? 0.0f : kScreenshotLinger;
        float completedAt = -1;
        while (engine::Time::time() + 1e-4f < limit) {
            if (bot && !bot->started) break;
            if (bot && session->levelCompleted()) {
                if (completedAt < 0) completedAt = engine::Time::time();
                if (engine::Time::time() >= completedAt + linger) break;
            }
            const bool last = engine::Time::time() + GameSession::kFrame + 1e-4f >= limit;
            session->Frame(GameSession::kFrame, (renderer && last) ? std::function<void()>(draw)
                                                                   : std::function<void()>());
        }
        if (renderer) {
            session->Frame(GameSession::kFrame, draw);
            if (!o.screenshot.empty()) SaveScreenshot(*renderer, o.screenshot);
        }
    } else {
        window->SetFocusCallback([](bool focused) { engine::Time::SetTimeScale(focused ? 1 : 0); });
        window->SetResizeCallback([&](int nw, int nh) {
            engine::Screen::SetSize(nw, nh);
            if (renderer) renderer->Resize(nw, nh);
        });
        auto last = std::chrono::steady_clock::now();
        while (window->PollEvents(session->scene().input())) {
            const auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            dt = std::clamp(dt, 0.001f, 1.0f / 15.0f);
            session->Frame(dt, draw);
            if (!o.screenshot.empty() && o.seconds > 0 && engine::Time::time() >= limit) {
                SaveScreenshot(*renderer, o.screenshot);
                break;
            }
            window->Swap();
            if (o.seconds > 0 && engine::Time::time() >= limit) break;
        }
    }
    const bool completed = session->levelCompleted() || session->completions() > 0;
    renderer.reset();
    session.reset();
    // The mixer closes before SDL does.
    engine::Audio::SetBackend(nullptr);
    window.reset();
    if (o.autoplay) return completed ? 0 : 1;
    return 0;
}
