#pragma once
// The launcher scene as a run of its own: the platform set up as for a game session, the
// database opened for the labels' languages, and the level picker on its canvas. The program
// runs its frames until the picker asks for the main scene.
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "session/GameSession.h"

class LocalDB;
class LocalizationManager;
class LevelPicker;

class LauncherSession {
  public:
    // nullptr with *error naming what failed (writable folder, preferences store).
    static std::unique_ptr<LauncherSession> Create(const SessionOptions& options,
                                                   std::string* error);
    ~LauncherSession();

    engine::Scene& scene() { return *scene_; }
    LevelPicker& picker() { return *picker_; }
    void Frame(float dt = GameSession::kFrame) { scene_->Tick(dt); }
    void Frame(float dt, const std::function<void()>& draw);

  private:
    LauncherSession() = default;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<LocalDB> db_;
    std::unique_ptr<LocalizationManager> localization_;
    LevelPicker* picker_ = nullptr;
};
