#include "app/Runner.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/Screenshot.h"
#include "app/ScriptedInput.h"
#include "app/StateDump.h"
#include "data/LocalDB.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"
#include "game/AutoplayBot.h"
#include "game/GameManager.h"
#include "session/GameSession.h"
#include "session/LauncherSession.h"
#include "ui/EditorView.h"
#include "ui/LevelImport.h"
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

// Exit code of a run whose screenshot or log could not be written whole.
constexpr int kOutputFailed = 1;
// Exit code of a copy started on a data folder another copy of the game is playing in.
constexpr int kAlreadyRunning = 4;
// Exit code of a run whose --import was refused.
constexpr int kImportRefused = 5;
// Most bytes of a file given to --import that are read: a code is far shorter, and the reader
// refuses anything longer than a code may be.
constexpr std::size_t kMaxCodeFile = ShareCode::kMaxCodeChars + 1024;

// The code itself, or the text of the file it names (a code never holds a '/' or a '.').
std::string ReadCodeArgument(const std::string& arg) {
    if (arg.find_first_of("/.") == std::string::npos) return arg;
    std::FILE* f = std::fopen(arg.c_str(), "rb");
    if (!f) return arg;
    std::string text(kMaxCodeFile, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

// True when written whole; otherwise says why on stderr, naming the path.
bool SaveScreenshot(engine::Renderer& renderer, const std::string& path) {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    std::string reason = "the renderer cannot read its frame";
    if (!renderer.ReadPixels(px, w, h) || !WritePNG(path, px, w, h, &reason)) {
        engine::Log::ErrorParts("could not write the screenshot ", path);
        std::fprintf(stderr, "zandor: could not write the screenshot %s: %s\n", path.c_str(),
                     reason.c_str());
        return false;
    }
    engine::Log::InfoParts("screenshot written: ", path);
    return true;
}
// The launcher scene until it asks for "Main". Returns 0 to go on to the main scene, 1 when
// it could not start, and -1 when the run ends in the launcher (window closed, time up). A
// script's first steps play here; the clock starts again with the main scene.
int RunLauncher(const AppOptions& o, const SessionOptions& so, engine::Window* window,
                engine::Renderer* renderer, ScriptedInput* script) {
    std::string error;
    auto launcher = LauncherSession::Create(so, &error);
    if (!launcher) {
        std::fprintf(stderr, "zandor: %s\n", error.c_str());
        return 1;
    }
    auto draw = [&] {
        if (renderer) renderer->Render(launcher->scene());
    };
    const float limit = o.seconds > 0 ? o.seconds : kHeadlessDefaultSeconds;
    auto wantsMain = [] { return engine::Application::TakeSceneRequest() == "Main"; };
    if (o.headless) {
        while (engine::Time::time() + 1e-4f < limit) {
            if (script) script->Feed(launcher->scene(), engine::Time::time());
            launcher->Frame(GameSession::kFrame);
            if (wantsMain()) return 0;
            if (script && script->quitRequested()) return -1;
        }
        if (renderer) {
            launcher->Frame(GameSession::kFrame, draw);
            if (!o.screenshot.empty() && !SaveScreenshot(*renderer, o.screenshot)) return 1;
        }
        return -1;
    }
    auto last = std::chrono::steady_clock::now();
    while (window->PollEvents(launcher->scene().input())) {
        const auto now = std::chrono::steady_clock::now();
        const float dt =
            std::clamp(std::chrono::duration<float>(now - last).count(), 0.001f, 1.0f / 15.0f);
        last = now;
        if (script) script->Feed(launcher->scene(), engine::Time::time());
        launcher->Frame(dt, draw);
        window->Swap();
        if (wantsMain()) return 0;
    }
    return -1;
}

// The run's exit code once the log is closed: a log that lost lines fails the run.
int CloseLog(int code) {
    std::string reason;
    if (engine::Log::CloseFile(&reason)) return code;
    std::fprintf(stderr, "zandor: %s\n", reason.c_str());
    return code == 0 ? kOutputFailed : code;
}
}  // namespace

int RunLogged(const AppOptions& o);

int Run(const AppOptions& o) {
    if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
        std::fprintf(stderr, "zandor: cannot write the log file %s: %s\n", o.logFile.c_str(),
                     std::strerror(errno));
        return 2;
    }
    return CloseLog(RunLogged(o));
}

int RunLogged(const AppOptions& o) {
    std::string scriptError;
    std::unique_ptr<ScriptedInput> script;
    if (!o.inputScript.empty()) {
        std::vector<ScriptedInput::Step> steps;
        if (!ScriptedInput::Load(o.inputScript, &steps, &scriptError)) {
            std::fprintf(stderr, "zandor: %s\n", scriptError.c_str());
            engine::Log::Error(scriptError);
            return 2;
        }
        script = std::make_unique<ScriptedInput>(std::move(steps));
    }
    // Before any window: a second copy brings nothing up, it only says why.
    bool inUse = false;
    std::string claimError;
    if (!GameSession::ClaimDataFolder(o.dataDir, &claimError, &inUse)) {
        std::fprintf(stderr, "zandor: %s\n", claimError.c_str());
        engine::Log::Error(claimError);
        return inUse ? kAlreadyRunning : 1;
    }
    bool scriptShots = false;
    if (script)
        for (const ScriptedInput::Step& st : script->steps())
            scriptShots |= st.kind == ScriptedInput::Step::Kind::Screenshot;
    const bool wantGL = !o.headless || !o.screenshot.empty() || scriptShots;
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
    so.publisherShell = true;
    so.adsFill = !o.noAds;
    so.introCards = !o.autoplay;
    // A player's window keeps the diagnostic log quiet; developers and log files keep it.
    so.switchLogOff = !o.headless && !o.dev && o.logFile.empty();
    std::string error;
    if (o.launcher) {
        const int launched = RunLauncher(o, so, window.get(), renderer.get(), script.get());
        if (launched != 0) {
            renderer.reset();
            engine::Audio::SetBackend(nullptr);
            window.reset();
            return launched < 0 ? 0 : launched;
        }
    }
    auto session = GameSession::Create(so, &error);
    if (!session) {
        std::fprintf(stderr, "zandor: %s\n", error.c_str());
        return 1;
    }

    if (o.level > 0 && !session->gm().localDB->GetLevelForID(o.level)) {
        // The game's own fallback to level 1000 is for stored data; asked for by name, a level
        // that does not exist is an error.
        std::fprintf(stderr, "zandor: there is no level %d\n", o.level);
        engine::Log::ErrorParts("there is no level ", o.level);
        session.reset();
        engine::Audio::SetBackend(nullptr);
        return 2;
    }
    if (o.editLevel > 0 && !session->gm().localDB->GetLevelForID(o.editLevel)) {
        std::fprintf(stderr, "zandor: there is no level %d to edit\n", o.editLevel);
        session.reset();
        engine::Audio::SetBackend(nullptr);
        return 2;
    }
    std::vector<std::string> shotsDue;
    bool shotsFailed = false;
    if (script) script->onScreenshot = [&](const std::string& f) { shotsDue.push_back(f); };
    if (script)
        script->onState = [&](const std::string& f) {
            if (!WriteState(*session, f)) shotsFailed = true;
        };
    auto feed = [&] {
        if (script) script->Feed(session->scene(), engine::Time::time());
    };
    auto writeDueShots = [&] {
        for (const std::string& f : shotsDue)
            if (!renderer || !SaveScreenshot(*renderer, f)) {
                if (!renderer) engine::Log::ErrorParts("could not write the screenshot ", f);
                shotsFailed = true;
            }
        shotsDue.clear();
    };
    auto quitting = [&] {
        return session->ui().quitRequested || (script && script->quitRequested());
    };

    if (o.level > 0) session->EnterLevel(o.level);
    if (o.edit && EditorView::instance) EditorView::instance->OpenEditor(o.editLevel);
    int importFailed = 0;
    if (!o.importCode.empty()) {
        const std::string code = ReadCodeArgument(o.importCode);
        const ImportResult started = ImportLevelCode(code, [&](const ImportResult& r) {
            if (r.refusal == ShareCode::Refusal::None) return;
            std::fprintf(stderr, "zandor: %s (%s)\n",
                         r.cancelled ? "import stopped" : r.message.c_str(), r.detail.c_str());
            importFailed = 1;
        });
        (void)started;
    }
    AutoplayBot* bot = nullptr;
    if (o.autoplay) {
        if (o.level <= 0) session->EnterLevel(session->gm().playerData->level_id);
        bot = &session->StartAutoplay();
    }
    float limit = o.seconds > 0 ? o.seconds
                                : (o.autoplay ? kAutoplayDefaultSeconds : kHeadlessDefaultSeconds);
    // A script without a time bound runs to its last step and a moment after, in a window too.
    const bool scriptEnds = script && o.seconds <= 0 && !o.autoplay;
    if (scriptEnds) limit = script->lastStepTime() + 0.5f;
    const bool windowBounded = o.seconds > 0 || scriptEnds;
    auto draw = [&] {
        if (renderer) renderer->Render(session->scene());
    };

    bool screenshotFailed = false;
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
            feed();
            if (quitting()) break;
            const bool last = engine::Time::time() + GameSession::kFrame + 1e-4f >= limit;
            const bool drawNow = renderer && (last || !shotsDue.empty());
            session->Frame(GameSession::kFrame,
                           drawNow ? std::function<void()>(draw) : std::function<void()>());
            writeDueShots();
        }
        if (renderer) {
            session->Frame(GameSession::kFrame, draw);
            if (!o.screenshot.empty() && !SaveScreenshot(*renderer, o.screenshot))
                screenshotFailed = true;
        } else if (!o.screenshot.empty()) {
            std::fprintf(stderr, "zandor: could not write the screenshot %s: no renderer\n",
                         o.screenshot.c_str());
            screenshotFailed = true;
        }
    } else {
        window->SetFocusCallback([](bool focused) { engine::Time::SetTimeScale(focused ? 1 : 0); });
        window->SetResizeCallback([&](int nw, int nh) {
            engine::Log::InfoParts("window resized: ", nw, "x", nh);
            engine::Screen::SetSize(nw, nh);
            if (renderer) renderer->Resize(nw, nh);
        });
        auto last = std::chrono::steady_clock::now();
        while (window->PollEvents(session->scene().input())) {
            const auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            dt = std::clamp(dt, 0.001f, 1.0f / 15.0f);
            feed();
            if (quitting()) break;
            session->Frame(dt, draw);
            writeDueShots();
            if (!o.screenshot.empty() && windowBounded && engine::Time::time() >= limit) {
                screenshotFailed = !renderer || !SaveScreenshot(*renderer, o.screenshot);
                break;
            }
            window->Swap();
            if (windowBounded && engine::Time::time() >= limit) break;
        }
    }
    const bool completed = session->levelCompleted() || session->completions() > 0;
    renderer.reset();
    session.reset();
    // The mixer closes before SDL does.
    engine::Audio::SetBackend(nullptr);
    window.reset();
    if (screenshotFailed) return kOutputFailed;
    if (importFailed) return kImportRefused;
    const int scriptFailures = script ? script->failures() : 0;
    if (o.autoplay) return completed ? 0 : 1;
    // A script step that could not be carried out, or a screenshot not written, is a failure.
    if (scriptFailures > 0 || shotsFailed) return 3;
    return 0;
}
