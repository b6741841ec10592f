// The game in a browser tab. The page (web/page/) mounts the player's folder from IndexedDB
// before this runs and passes the folders and the language as arguments; this opens the
// WebGL 2 canvas, starts the game and hands each frame to the browser's animation frame.
//
// The player's stores are SQLite files in that folder. Every committed write marks the folder
// dirty (a commit hook on every connection); after the frame the page copies the folder to
// IndexedDB, one IndexedDB transaction per copy, so a tab closed at any moment keeps the last
// committed progress. Hiding the tab pauses the game and flushes too.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScriptedInput.h"
#include "data/LocalDB.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FontLibrary.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "records/GameGlobals.h"
#include "records/RecordJson.h"
#include "session/GameSession.h"
#include "support/Assets.h"
#include "ui/UIManager.h"
#include "web/WebHooks.h"

namespace {

struct WebGame {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<GameSession> session;
    double lastFrameMs = 0;
    bool paused = false;
    bool firstFrameShown = false;
};

WebGame* g_game = nullptr;
bool g_committed = false;

// The page's side: copying the player's folder to IndexedDB, and noting the frames.
EM_JS(void, zandor_page_persist, (), {
    if (Module.zandorPersist) Module.zandorPersist();
});
EM_JS(void, zandor_page_frame, (double ms), {
    if (Module.zandorFrame) Module.zandorFrame(ms);
});

int MarkCommitted(void*) {
    g_committed = true;
    return 0;  // let the commit go ahead
}

int WatchCommits(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, MarkCommitted, nullptr);
    return SQLITE_OK;
}

void Persist() {
    g_committed = false;
    zandor_page_persist();
}

void SetPaused(WebGame& g, bool paused) {
    if (paused == g.paused) return;
    g.paused = paused;
    engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
    SDL_PauseAudio(paused ? 1 : 0);
    if (paused) {
        emscripten_pause_main_loop();
        Persist();
    } else {
        g.lastFrameMs = emscripten_get_now();
        emscripten_resume_main_loop();
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_game) SetPaused(*g_game, e->hidden != 0);
    return EM_FALSE;
}

void Frame() {
    WebGame& g = *g_game;
    const double start = emscripten_get_now();
    g.window->PollEvents(g.session->scene().input());
    const float dt =
        std::clamp(static_cast<float>((start - g.lastFrameMs) / 1000.0), 0.001f, 1.0f / 15.0f);
    g.lastFrameMs = start;
    g.session->Frame(dt, [&] { g.renderer->Render(g.session->scene()); });
    // A browser tab cannot close itself: a quit asked for by the game is dropped.
    g.session->ui().quitRequested = false;
    if (g_committed) Persist();
    zandor_page_frame(emscripten_get_now() - start);
}

// The level of the benchmark's render scene: the test fixture with every obstacle kind, its
// grid full of sand (the page's "?bench").
void EnterBenchScene(GameSession& session) {
    std::ifstream in("/bench/every_obstacle.json");
    std::stringstream text;
    text << in.rdbuf();
    LevelData level;
    if (!RecordJson::FromJson(text.str(), &level)) return;
    level.soilItems.assign(GameGlobals::soilColumns * GameGlobals::soilRows, true);
    session.EnterLevel(GameGlobals::first_level_id);
    session.gm().SetupLevel(GameGlobals::first_level_id, level, 0);
}

#ifdef ZANDOR_WEB_ASYNCIFY
// The loop stays a loop: each pass waits for the browser's next animation frame.
EM_ASYNC_JS(void, zandor_next_animation_frame, (),
            { await new Promise(function(resume) { requestAnimationFrame(resume); }); });
#endif

}  // namespace

extern "C" {

// For the page's tests and its own buttons: where a named button is, in CSS pixels from the
// canvas's top-left corner; false when it is not on screen.
EMSCRIPTEN_KEEPALIVE int zandor_button_position(const char* name, float* xy) {
    if (!g_game) return 0;
    engine::Vec2 p;
    if (!ScriptedInput::FindButton(g_game->session->scene(), name, &p)) return 0;
    const float h = static_cast<float>(engine::Screen::height());
    xy[0] = p.x;
    xy[1] = h - p.y;
    return 1;
}

// A point of the sand field (x 0-40 from the left, y 0-80 from the bottom) in canvas pixels
// from the top-left corner.
EMSCRIPTEN_KEEPALIVE int zandor_field_position(float x, float y, float* xy) {
    if (!g_game || !GameManager::instance) return 0;
    const engine::Vec2 p = GameManager::instance->WorldToScreen(engine::Vec2{x, y});
    xy[0] = p.x;
    xy[1] = static_cast<float>(engine::Screen::height()) - p.y;
    return 1;
}

// The screen state's name ("mainView", "gameView", ...), the level in play, whether it has
// been completed since it was entered, the player's level (where PLAY goes), how many levels
// the player's store holds as solved and how long the music is, as JSON.
EMSCRIPTEN_KEEPALIVE const char* zandor_state() {
    static std::string out;
    if (!g_game) return "{}";
    GameSession& s = *g_game->session;
    const LevelData* current =
        GameManager::instance ? GameManager::instance->currentLevel() : nullptr;
    const int level = current ? current->level_id : 0;
    const engine::AudioSource* source = s.gm().musicSource;
    const engine::AudioClipPtr music = source ? source->clip : nullptr;
    out = std::string("{\"screen\":\"") + UIManager::StateName(s.ui().state()) +
          "\",\"level\":" + std::to_string(level) +
          ",\"completed\":" + (s.levelCompleted() ? "true" : "false") +
          ",\"completions\":" + std::to_string(s.completions()) +
          ",\"playerLevel\":" + std::to_string(s.gm().playerData->level_id) +
          ",\"solvedLevels\":" + std::to_string(s.gm().localDB->GetNumberOfSolvedLevels()) +
          ",\"musicSeconds\":" + std::to_string(music ? music->length() : 0.0f) + "}";
    return out.c_str();
}

// The page's "#level=CODE": a shared level to play.
EMSCRIPTEN_KEEPALIVE int zandor_open_share_code(const char* code) {
    if (!g_game) return 0;
    return web::OpenShareCode(*g_game->session, code) ? 1 : 0;
}

// The rest of the package has been written into the package folder (the page fetches it after
// the first frame): the music takes the place of the silence it started with. Textures are
// read from the folder when first asked for, so those need nothing.
EMSCRIPTEN_KEEPALIVE void zandor_package_arrived() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->musicSource) return;
    auto music =
        Assets::ReadClipFile(engine::Paths::PackageFile("sounds/music_theme.pcm"), "music_theme");
    if (!music) {
        engine::Log::Error("web: the music that arrived cannot be read");
        return;
    }
    gm->musicSource->clip = music;
    engine::AudioBackend& audio = engine::Audio::backend();
    if (audio.IsMusicPlaying()) {
        audio.StopMusic();
        audio.PlayMusic(music, gm->musicSource->volume());
    }
}

EMSCRIPTEN_KEEPALIVE void zandor_flush() {
    Persist();
}

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool bench = std::find(args.begin(), args.end(), "--bench") != args.end();
    args.erase(std::remove(args.begin(), args.end(), "--bench"), args.end());
    std::string error;
    auto options = ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "zandor: %s\n", error.c_str());
        return 2;
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchCommits));
    // The fonts travel in the page's data, cut to the characters the game writes.
    engine::FontLibrary::SetFontFiles(
        "/fonts/default.ttf", "/fonts/fallback.ttf",
        {"/fonts/cjk-0.ttf", "/fonts/cjk-1.ttf", "/fonts/cjk-2.ttf", "/fonts/cjk-3.ttf"});

    static WebGame game;
    engine::WindowOptions wo;
    wo.width = std::max(options->width, 1);
    wo.height = std::max(options->height, 1);
    game.window = engine::Window::Create(wo);
    if (!game.window) {
        std::fprintf(stderr, "zandor: no WebGL 2 context\n");
        return 1;
    }
    game.renderer = engine::CreateGLRenderer();
    if (!game.renderer->Init(game.window->width(), game.window->height())) return 1;
    engine::Canvas::InstallInterfacePass(*game.renderer);
    if (auto audio = engine::CreateSdlAudio()) engine::Audio::SetBackend(std::move(audio));

    SessionOptions so;
    so.packageDir = options->packageDir;
    so.dataDir = options->dataDir;
    so.width = game.window->width();
    so.height = game.window->height();
    so.lang = options->lang;
    so.headless = false;
    so.dev = options->dev;
    so.publisherShell = true;
    so.adsFill = !options->noAds;
    so.switchLogOff = !options->dev;
    game.session = GameSession::Create(so, &error);
    if (!game.session) {
        std::fprintf(stderr, "zandor: %s\n", error.c_str());
        return 1;
    }
    if (options->level > 0) game.session->EnterLevel(options->level);
    if (bench) EnterBenchScene(*game.session);
    game.window->SetResizeCallback([](int w, int h) {
        engine::Screen::SetSize(w, h);
        if (g_game) g_game->renderer->Resize(w, h);
    });
    g_game = &game;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    game.lastFrameMs = emscripten_get_now();
#ifdef ZANDOR_WEB_ASYNCIFY
    for (;;) {
        Frame();
        zandor_next_animation_frame();
    }
#else
    // The animation frame drives the loop; main returns and the runtime stays.
    emscripten_set_main_loop(Frame, 0, 0);
#endif
    return 0;
}
