/*
 * Runs the game as an object that a caller steps by hand. Create prepares the process-wide state
 * (folders, preferences, settings, audio, clock), builds the main scene and runs one frame to
 * start it. After that, time moves only through the Frame calls, which the waiting, level-entering
 * and stroke helpers make themselves. Scene and main_ belong together: the helpers reach the
 * game's managers through main_ and the input through the scene.
 */
#include "session/GameSession.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Render.h"
#include "game/AutoplayBot.h"
#include "game/GameManager.h"
#include "support/GameSettings.h"
#include "support/OptimizeFPS.h"
#include "ui/IntroCardView.h"
#include "ui/UIManager.h"

using engine::Vec2;

// The folder is set and made to exist before the claim, because the lock is taken on the path that
// Paths reports back. inUse is true only when another copy holds the folder, which lets a caller
// tell that apart from a folder that cannot be used at all.
bool GameSession::ClaimDataFolder(const std::string& dataDir, std::string* error, bool* inUse) {
    if (inUse) *inUse = false;
    engine::Paths::SetWritableDir(dataDir);
    if (!engine::Paths::EnsureWritableDir(error)) return false;
    const std::string dir = engine::Paths::WritableDir();
    std::string reason;
    switch (engine::InstanceLock::Claim(dir, &reason)) {
        case engine::InstanceLock::Result::Held:
            return true;
        case engine::InstanceLock::Result::InUse:
            if (inUse) *inUse = true;
            if (error)
                *error = "the game is already running with the data folder " + dir +
                         "; this copy does not start";
            return false;
        case engine::InstanceLock::Result::Failed:
            break;
    }
    if (error) *error = "cannot claim the data folder: " + reason;
    return false;
}

bool GameSession::PreparePlatform(const SessionOptions& o, std::string* error) {
    engine::Paths::SetPackageDir(o.packageDir);
    // Two games on one folder would race each other's stores: the second one stops here.
    if (!ClaimDataFolder(o.dataDir, error)) return false;
    // In-memory preferences replace only the preferences file; the data folder is claimed either
    // way.
    if (o.volatilePreferences) {
        engine::Preferences::SetShared(engine::Preferences::OpenInMemory());
    } else {
        auto prefs = engine::Preferences::Open(
            engine::Paths::WritableFile(engine::Preferences::kFileName), error);
        if (!prefs) return false;
        engine::Preferences::SetShared(std::move(prefs));
    }
    // The player's switches, kept by the settings screen.
    engine::Preferences& prefs = engine::Preferences::Shared();
    // The second argument is the value for a player who never touched the switch: sound, music and
    // vibration start on, symbols off. The audio calls below pass these values on, so they must
    // come after the reads.
    GameSettings::soundOn = prefs.GetInt("soundOn", 1) != 0;
    GameSettings::musicOn = prefs.GetInt("musicOn", 1) != 0;
    GameSettings::vibrateOn = prefs.GetInt("vibrateOn", 1) != 0;
    GameSettings::symbolsOn = prefs.GetInt("symbolsOn", 0) != 0;
    // A phone's vibrator or a gamepad's rumble when there is one; headless runs record.
    engine::Haptics::SetBackend(o.headless ? nullptr : engine::SdlHaptics::Open());
    engine::Audio::backend().SetSoundEnabled(GameSettings::soundOn);
    engine::Audio::backend().SetMusicEnabled(GameSettings::musicOn);
    OptimizeFPS::developmentBuild = o.dev;
    GameSettings::developerMode = o.dev;
    engine::Screen::SetSize(o.width, o.height);
    engine::Time::Reset();
    return true;
}

std::unique_ptr<GameSession> GameSession::Create(const SessionOptions& o, std::string* error) {
    if (!PreparePlatform(o, error)) return nullptr;
    std::unique_ptr<GameSession> s(new GameSession());
    s->scene_ = std::make_unique<engine::Scene>();
    IntroCardView::enabled = o.introCards;
    MainSceneOptions mo;
    mo.lang = o.lang;
    mo.dev = o.dev;
    mo.headless = o.headless;
    mo.systemLocales = o.systemLocales;
    mo.publisherShell = o.publisherShell;
    mo.adsFill = o.adsFill;
    mo.adsSdk = o.adsSdk;
    mo.switchLogOff = o.switchLogOff;
    s->main_ = BuildMainScene(*s->scene_, mo);
    // The callback outlives this function, so it holds the session's address rather than the local
    // s. Returning the unique_ptr moves ownership, not the object, and the address stays good.
    GameSession* raw = s.get();
    // completed_ tells whether the current level is done and is cleared on entering the game view;
    // other states leave it alone. completions_ is never reset here, so it also counts repeated
    // wins.
    s->main_->uiManager->onStateChanged = [raw](GameState st) {
        if (st == GameState::levelCompletedView) {
            raw->completed_ = true;
            ++raw->completions_;
        } else if (st == GameState::gameView) {
            raw->completed_ = false;
        }
    };
    // The first frame starts the scene, which loads the theme pack: only after it has every
    // start-up step had its say.
    s->Frame();
    // startupError is read only after the first frame, since that frame does the loading. On
    // failure the half-started session is destroyed on return.
    if (!s->main_->gameManager->startupError.empty()) {
        if (error) *error = s->main_->gameManager->startupError;
        return nullptr;
    }
    return s;
}

// The scene goes first, while main_ still exists for anything its objects reach as they are torn
// down.
GameSession::~GameSession() {
    scene_.reset();
    main_.reset();
}

GameManager& GameSession::gm() {
    return *main_->gameManager;
}
UIManager& GameSession::ui() {
    return *main_->uiManager;
}

void GameSession::Frame(float dt) {
    scene_->Tick(dt);
}

// Draws between update and frame end, so draw sees the state this frame has just computed. An
// empty function is allowed.
void GameSession::Frame(float dt, const std::function<void()>& draw) {
    scene_->FrameUpdate(dt);
    if (draw) draw();
    scene_->FrameEnd();
}

void GameSession::RunSeconds(float seconds) {
    // The small tolerance in the loop below absorbs rounding in the summed frame times: with an
    // end of 1.0, a clock at 0.99995 counts as there and no extra frame runs.
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() + 1e-4f < end) Frame();
}

bool GameSession::RunUntil(const std::function<bool()>& pred, float maxSeconds) {
    const float end = engine::Time::time() + maxSeconds;
    // The condition is tested before the clock, so one that already holds costs no frame, and one
    // that comes true in the last frame still counts as success.
    while (!pred()) {
        if (engine::Time::time() >= end) return false;
        Frame();
    }
    return true;
}

void GameSession::EnterLevel(int level_id) {
    ui().LevelCellTapped(level_id);
    // A tap lands inside a frame, whose end takes the previous level away before the next
    // physics step; called between frames, the old bodies would still be there for one.
    scene_->FlushDestroyed();
    Frame();
}

// Plays one whole drag, returning after the finger is up. unitsPerSecond must be positive: with a
// step of zero the inner loop would never reach the next point.
void GameSession::Stroke(const std::vector<Vec2>& pts, float unitsPerSecond, int fingerId,
                         const std::function<void()>& afterDown) {
    if (pts.empty()) return;
    engine::Input& input = scene_->input();
    GameManager& g = gm();
    input.PointerDown(fingerId, g.WorldToScreen(pts[0]));
    // The press gets a frame of its own before any movement; afterDown then sees the game with the
    // finger down.
    Frame();
    if (afterDown) afterDown();
    const float step = unitsPerSecond * kFrame;
    Vec2 pos = pts[0];
    for (size_t i = 1; i < pts.size(); ++i) {
        while (true) {
            const Vec2 d = pts[i] - pos;
            const float len = d.Length();
            // The last bit of a segment snaps to the point itself, so no error builds up along the
            // path. With a step of 0.5 and points 1.2 apart the finger stops at 0.5, 1.0 and 1.2.
            // A repeated point has length 0 and ends here too, before the division.
            if (len <= step) {
                pos = pts[i];
                break;
            }
            pos += d * (step / len);
            input.PointerMove(fingerId, g.WorldToScreen(pos));
            Frame();
        }
        input.PointerMove(fingerId, g.WorldToScreen(pos));
        Frame();
    }
    input.PointerUp(fingerId, g.WorldToScreen(pos));
    // One more frame so that the game handles the release before the caller looks at the result.
    Frame();
}

// Each call adds another object with its own bot, already begun when it is returned; the caller
// still has to run the frames.
AutoplayBot& GameSession::StartAutoplay() {
    auto* bot = scene_->CreateObject("Autoplay")->AddComponent<AutoplayBot>();
    bot->Begin();
    return *bot;
}
