#pragma once
// A whole game in one object: the platform set up for a run (folders, preferences, screen),
// the scene with every manager, and helpers to drive it frame by frame. The program, the
// level tool, the benchmarks and the gameplay tests all run the game through this.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "session/MainScene.h"

class GameManager;
class UIManager;
class AutoplayBot;

struct SessionOptions {
    std::string packageDir;  // holds LocalDB006.db (and ThemePack.json); empty: the default
    std::string dataDir;     // writable; empty: the default
    int width = 1080;
    int height = 1920;
    std::string lang;
    std::vector<std::string> systemLocales;
    bool headless = true;
    bool dev = false;
    // Keep the preferences in memory only (tests, tools); otherwise a file in dataDir.
    bool volatilePreferences = false;
    // The publisher shell (adverts, house adverts, rating prompt, toast, analytics); tools and
    // benchmarks run without it. adsSdk null: the desktop stand-in, filling when adsFill.
    bool publisherShell = false;
    bool adsFill = true;
    ads::AdsSdk* adsSdk = nullptr;
    bool switchLogOff = false;
    // The introduction card of a new obstacle kind; off where hints replay by themselves.
    bool introCards = false;
};

class GameSession {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Sets everything up and runs the first frame (title screen over the main-menu level).
    // nullptr with *error naming what failed (database, writable folder, themes).
    static std::unique_ptr<GameSession> Create(const SessionOptions& options, std::string* error);
    // The folders, the preferences store, the player's switches, the screen and the clock of
    // a run; false with *error when a folder or the store cannot be used.
    static bool PreparePlatform(const SessionOptions& options, std::string* error);
    // Sets the writable folder (empty: the default), makes sure it can be written and takes its
    // one-game lock (engine/platform/InstanceLock.h). False with *error when the folder cannot
    // be used, or, with *inUse set as well, when another copy of the game holds it.
    static bool ClaimDataFolder(const std::string& dataDir, std::string* error,
                                bool* inUse = nullptr);
    ~GameSession();

    engine::Scene& scene() { return *scene_; }
    GameManager& gm();
    UIManager& ui();

    void Frame(float dt = kFrame);
    // One frame that calls `draw` between the updates and the end of the frame.
    void Frame(float dt, const std::function<void()>& draw);
    void RunSeconds(float seconds);
    // Runs frames until pred() holds or `maxSeconds` of game time pass; returns pred().
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds);

    // Enters a level as a level cell would.
    void EnterLevel(int level_id);
    // A finger drag through world points: down at the first, moving at `unitsPerSecond`
    // through the rest (one touch event per frame), up at the last.
    // `afterDown` runs right after the frame in which the finger came down.
    void Stroke(const std::vector<engine::Vec2>& worldPoints, float unitsPerSecond = 45.0f,
                int fingerId = 0, const std::function<void()>& afterDown = {});
    // Starts the hint bot on the current level.
    AutoplayBot& StartAutoplay();
    // True once the level in play has been completed (its panel state was entered).
    bool levelCompleted() const { return completed_; }
    int completions() const { return completions_; }

  private:
    GameSession() = default;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<MainScene> main_;
    bool completed_ = false;
    int completions_ = 0;
};
