/*
 * Runs the level picker in a scene of its own, on the same platform setup as a game session.
 * Create opens the database, starts the localization only if that worked, then builds the picker
 * and runs one frame.
 */
#include "session/LauncherSession.h"

#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "engine/platform/Preferences.h"
#include "records/GameGlobals.h"
#include "ui/launcher/LevelPicker.h"

std::unique_ptr<LauncherSession> LauncherSession::Create(const SessionOptions& o,
                                                         std::string* error) {
    if (!GameSession::PreparePlatform(o, error)) return nullptr;
    std::unique_ptr<LauncherSession> s(new LauncherSession());
    // Without a database the labels stay in English; the launcher works either way.
    s->db_ = LocalDB::Open(GameGlobals::local_db,
                           engine::Preferences::Shared().GetString("user_id", "0"));
    s->localization_ = std::make_unique<LocalizationManager>();
    if (s->db_) s->localization_->Start(s->db_.get(), o.systemLocales, o.lang);
    s->scene_ = std::make_unique<engine::Scene>();
    s->picker_ = LevelPicker::Build(*s->scene_);
    s->Frame();
    return s;
}

LauncherSession::~LauncherSession() {
    // Teardown reverses the order in Create: localization was started with a plain pointer to the
    // database, so the database goes last.
    scene_.reset();
    localization_.reset();
    db_.reset();
}

void LauncherSession::Frame(float dt, const std::function<void()>& draw) {
    scene_->FrameUpdate(dt);
    if (draw) draw();
    scene_->FrameEnd();
}
