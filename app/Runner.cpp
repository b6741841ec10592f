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
// Bounds in game seconds for headless runs without --seconds; a window run stops on time only when
// --seconds is given.
constexpr float kHeadlessDefaultSeconds = 10.0f;
constexpr float kAutoplayDefaultSeconds = 180.0f;
constexpr float kScreenshotLinger = 2.5f;

// Locale codes in the order SDL prefers them, language and country joined as in "de_DE". LANG is
// consulted only when SDL reports none and is passed on unchanged, so it may carry an encoding
// suffix. The result can be empty.
std::vector<std::string> SystemLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // The list ends with an entry whose language is null, and it is one allocation, freed once
        // below.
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
    // Stands as the reason when ReadPixels fails, because WritePNG is then not called to replace
    // it.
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
    // Only the headless branch below uses this limit.
    const float limit = o.seconds > 0 ? o.seconds : kHeadlessDefaultSeconds;
    auto wantsMain = [] { return engine::Application::TakeSceneRequest() == "Main"; };
    if (o.headless) {
        // The small tolerance absorbs rounding in the summed frame times; without it a clock at
        // 9.99999 with a limit of 10 would run one frame more.
        while (engine::Time::time() + 1e-4f < limit) {
            if (script) script->Feed(launcher->scene(), engine::Time::time());
            launcher->Frame(GameSession::kFrame);
            if (wantsMain()) return 0;
            if (script && script->quitRequested()) return -1;
        }
        // The loop above does not draw, so one more frame is run with drawing on to have a picture
        // to save.
        if (renderer) {
            launcher->Frame(GameSession::kFrame, draw);
            if (!o.screenshot.empty() && !SaveScreenshot(*renderer, o.screenshot)) return 1;
        }
        return -1;
    }
    auto last = std::chrono::steady_clock::now();
    // window is not null here: RunLogged returns before this point when a run that is not headless
    // gets no window.
    while (window->PollEvents(launcher->scene().input())) {
        const auto now = std::chrono::steady_clock::now();
        // Keeps the step between 1 ms and 1/15 s: after a stall of two seconds the scene moves on
        // by about 0.067 s instead of jumping.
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
// One run of the game program, in the order of its steps: the input script, the data folder,
// the window and renderer, the launcher, the session, what the command line asks of it, the main
// loop (headless or windowed), and the exit code.
class AppRun {
  public:
    explicit AppRun(const AppOptions& o) : o_(o) {}
    ~AppRun() { Close(); }

    int Run() {
        if (const int code = LoadScript(); code != 0) return code;
        if (const int code = ClaimDataFolder(); code != 0) return code;
        if (const int code = OpenDisplay(); code != 0) return code;
        const SessionOptions so = SessionOptionsFor();
        if (o_.launcher) {
            const int launched = RunLauncher(o_, so, window_.get(), renderer_.get(), script_.get());
            if (launched != 0) {
                Close();
                return launched < 0 ? 0 : launched;
            }
        }
        if (const int code = StartSession(so); code != 0) return code;
        StartAskedPlay();
        if (o_.headless)
            RunHeadless();
        else
            RunWindowed();
        return Finish();
    }

  private:
    // The script's steps, read before anything opens. 0, or the exit code of a bad script.
    int LoadScript() {
        if (o_.inputScript.empty()) return 0;
        std::string error;
        std::vector<ScriptedInput::Step> steps;
        if (!ScriptedInput::Load(o_.inputScript, &steps, &error)) {
            std::fprintf(stderr, "zandor: %s\n", error.c_str());
            engine::Log::Error(error);
            return 2;
        }
        script_ = std::make_unique<ScriptedInput>(std::move(steps));
        script_->onScreenshot = [this](const std::string& f) { shotsDue_.push_back(f); };
        script_->onState = [this](const std::string& f) {
            if (!WriteState(*session_, f)) shotsFailed_ = true;
        };
        return 0;
    }

    // Before any window: a second copy brings nothing up, it only says why.
    int ClaimDataFolder() {
        bool inUse = false;
        std::string error;
        if (GameSession::ClaimDataFolder(o_.dataDir, &error, &inUse)) return 0;
        std::fprintf(stderr, "zandor: %s\n", error.c_str());
        engine::Log::Error(error);
        return inUse ? kAlreadyRunning : 1;
    }

    // A window (offscreen when headless) and its renderer when anything is to be drawn, and the
    // sound device for a player's window.
    int OpenDisplay() {
        bool scriptShots = false;
        if (script_)
            for (const ScriptedInput::Step& st : script_->steps())
                scriptShots |= st.kind == ScriptedInput::Step::Kind::Screenshot;
        const bool wantGL = !o_.headless || !o_.screenshot.empty() || scriptShots;
        width_ = o_.width > 0 ? o_.width : (o_.headless ? 1080 : 540);
        height_ = o_.height > 0 ? o_.height : (o_.headless ? 1920 : 960);
        if (wantGL) {
            engine::WindowOptions wo;
            wo.width = width_;
            wo.height = height_;
            wo.offscreen = o_.headless;
            window_ = engine::Window::Create(wo);
            if (!window_) {
                std::fprintf(stderr, "zandor: no OpenGL ES 3 window could be opened\n");
                if (!o_.headless) return 1;
            } else {
                width_ = window_->width();
                height_ = window_->height();
                renderer_ = engine::CreateGLRenderer();
                if (!renderer_->Init(width_, height_))
                    renderer_.reset();
                else
                    engine::Canvas::InstallInterfacePass(*renderer_);
            }
        }
        if (!o_.headless) {
            if (auto audio = engine::CreateSdlAudio()) engine::Audio::SetBackend(std::move(audio));
        }
        return 0;
    }

    SessionOptions SessionOptionsFor() const {
        SessionOptions so;
        so.packageDir = o_.packageDir;
        so.dataDir = o_.dataDir;
        so.width = width_;
        so.height = height_;
        so.lang = o_.lang;
        so.systemLocales = SystemLocales();
        so.headless = o_.headless;
        so.dev = o_.dev;
        so.publisherShell = true;
        so.adsFill = !o_.noAds;
        so.introCards = !o_.autoplay;
        // A player's window keeps the diagnostic log quiet; developers and log files keep it.
        so.switchLogOff = !o_.headless && !o_.dev && o_.logFile.empty();
        return so;
    }

    // The game scene, and the levels the command line names checked against its catalogue.
    int StartSession(const SessionOptions& so) {
        std::string error;
        session_ = GameSession::Create(so, &error);
        if (!session_) {
            std::fprintf(stderr, "zandor: %s\n", error.c_str());
            return 1;
        }
        if (o_.level > 0 && !session_->gm().localDB->GetLevelForID(o_.level)) {
            // The game's own fallback to level 1000 is for stored data; asked for by name, a
            // level that does not exist is an error.
            std::fprintf(stderr, "zandor: there is no level %d\n", o_.level);
            engine::Log::ErrorParts("there is no level ", o_.level);
            CloseSession();
            return 2;
        }
        if (o_.editLevel > 0 && !session_->gm().localDB->GetLevelForID(o_.editLevel)) {
            std::fprintf(stderr, "zandor: there is no level %d to edit\n", o_.editLevel);
            CloseSession();
            return 2;
        }
        return 0;
    }

    // The level, the editor, the import and the autoplay the command line asks for; and the
    // time the run may take.
    void StartAskedPlay() {
        if (o_.level > 0) session_->EnterLevel(o_.level);
        if (o_.edit && EditorView::instance) EditorView::instance->OpenEditor(o_.editLevel);
        if (!o_.importCode.empty()) {
            const std::string code = ReadCodeArgument(o_.importCode);
            const ImportResult started = ImportLevelCode(code, [this](const ImportResult& r) {
                if (r.refusal == ShareCode::Refusal::None) return;
                std::fprintf(stderr, "zandor: %s (%s)\n",
                             r.cancelled ? "import stopped" : r.message.c_str(), r.detail.c_str());
                importFailed_ = true;
            });
            (void)started;
        }
        if (o_.autoplay) {
            if (o_.level <= 0) session_->EnterLevel(session_->gm().playerData->level_id);
            bot_ = &session_->StartAutoplay();
        }
        limit_ = o_.seconds > 0 ? o_.seconds
                                : (o_.autoplay ? kAutoplayDefaultSeconds : kHeadlessDefaultSeconds);
        // A script without a time bound runs to its last step and a moment after, in a window
        // too.
        const bool scriptEnds = script_ && o_.seconds <= 0 && !o_.autoplay;
        if (scriptEnds) limit_ = script_->lastStepTime() + 0.5f;
        windowBounded_ = o_.seconds > 0 || scriptEnds;
    }

    // Frames of exactly kFrame until the time is up, the autoplay is done or the game quits;
    // drawn only when a picture is due.
    void RunHeadless() {
        // With a screenshot asked for, an autoplay run lingers after the completion long
        // enough for the level-complete panel to show in the picture.
        const float linger = o_.screenshot.empty() ? 0.0f : kScreenshotLinger;
        float completedAt = -1;
        while (engine::Time::time() + 1e-4f < limit_) {
            if (bot_ && !bot_->started) break;
            if (bot_ && session_->levelCompleted()) {
                if (completedAt < 0) completedAt = engine::Time::time();
                if (engine::Time::time() >= completedAt + linger) break;
            }
            Feed();
            if (Quitting()) break;
            const bool last = engine::Time::time() + GameSession::kFrame + 1e-4f >= limit_;
            const bool drawNow = renderer_ && (last || !shotsDue_.empty());
            session_->Frame(GameSession::kFrame, drawNow ? std::function<void()>([this] { Draw(); })
                                                         : std::function<void()>());
            WriteDueShots();
        }
        if (renderer_) {
            session_->Frame(GameSession::kFrame, [this] { Draw(); });
            if (!o_.screenshot.empty() && !SaveScreenshot(*renderer_, o_.screenshot))
                screenshotFailed_ = true;
        } else if (!o_.screenshot.empty()) {
            std::fprintf(stderr, "zandor: could not write the screenshot %s: no renderer\n",
                         o_.screenshot.c_str());
            screenshotFailed_ = true;
        }
    }

    // Frames at the window's pace until it closes, the game quits or a bounded run is over.
    void RunWindowed() {
        window_->SetFocusCallback(
            [](bool focused) { engine::Time::SetTimeScale(focused ? 1 : 0); });
        window_->SetResizeCallback([this](int nw, int nh) {
            engine::Log::InfoParts("window resized: ", nw, "x", nh);
            engine::Screen::SetSize(nw, nh);
            if (renderer_) renderer_->Resize(nw, nh);
        });
        auto last = std::chrono::steady_clock::now();
        while (window_->PollEvents(session_->scene().input())) {
            const auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            dt = std::clamp(dt, 0.001f, 1.0f / 15.0f);
            Feed();
            if (Quitting()) break;
            session_->Frame(dt, [this] { Draw(); });
            WriteDueShots();
            if (!o_.screenshot.empty() && windowBounded_ && engine::Time::time() >= limit_) {
                screenshotFailed_ = !renderer_ || !SaveScreenshot(*renderer_, o_.screenshot);
                break;
            }
            window_->Swap();
            if (windowBounded_ && engine::Time::time() >= limit_) break;
        }
    }

    // Closes everything and says how the run went.
    int Finish() {
        const bool completed = session_->levelCompleted() || session_->completions() > 0;
        Close();
        if (screenshotFailed_) return kOutputFailed;
        if (importFailed_) return kImportRefused;
        const int scriptFailures = script_ ? script_->failures() : 0;
        if (o_.autoplay) return completed ? 0 : 1;
        // A script step that could not be carried out, or a screenshot not written, is a
        // failure.
        if (scriptFailures > 0 || shotsFailed_) return 3;
        return 0;
    }

    void Feed() {
        if (script_) script_->Feed(session_->scene(), engine::Time::time());
    }
    bool Quitting() const {
        return session_->ui().quitRequested || (script_ && script_->quitRequested());
    }
    void Draw() {
        if (renderer_) renderer_->Render(session_->scene());
    }
    void WriteDueShots() {
        for (const std::string& f : shotsDue_)
            if (!renderer_ || !SaveScreenshot(*renderer_, f)) {
                if (!renderer_) engine::Log::ErrorParts("could not write the screenshot ", f);
                shotsFailed_ = true;
            }
        shotsDue_.clear();
    }
    void CloseSession() {
        session_.reset();
        engine::Audio::SetBackend(nullptr);
    }
    // The renderer before the session, and the mixer before SDL's window goes.
    void Close() {
        renderer_.reset();
        session_.reset();
        engine::Audio::SetBackend(nullptr);
        window_.reset();
    }

    const AppOptions& o_;
    std::unique_ptr<ScriptedInput> script_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<GameSession> session_;
    AutoplayBot* bot_ = nullptr;
    int width_ = 0, height_ = 0;
    float limit_ = 0;
    bool windowBounded_ = false;
    std::vector<std::string> shotsDue_;
    bool shotsFailed_ = false, screenshotFailed_ = false, importFailed_ = false;
};
}  // namespace

int Run(const AppOptions& o) {
    if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
        std::fprintf(stderr, "zandor: cannot write the log file %s: %s\n", o.logFile.c_str(),
                     std::strerror(errno));
        return 2;
    }
    int code = 0;
    {
        AppRun run(o);
        code = run.Run();
    }  // everything the run opened is closed before the log
    return CloseLog(code);
}
