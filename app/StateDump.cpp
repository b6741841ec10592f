/*
 * Builds a JSON snapshot of a running session and saves it to a file. DescribeState walks the
 * object tree under each canvas of the session's scene, gathering texts and buttons in one pass,
 * then adds the level and toast values from the session's managers. The screen name comes from the
 * static UIManager::state_, not from the session's own UIManager. WriteState saves that text and
 * reports whether the file took it.
 */
#include "app/StateDump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Text.h"
#include "game/GameManager.h"
#include "session/GameSession.h"
#include "ui/UIManager.h"

namespace {

using Json = nlohmann::json;

void Collect(engine::GameObject* o, const std::string& path, Json& labels, Json& buttons) {
    // Stopping here also drops everything below an inactive object.
    if (!o->activeInHierarchy()) return;
    const std::string here = path.empty() ? o->name() : path + "/" + o->name();
    if (auto* t = o->GetComponent<engine::Text>(); t && t->enabled())
        labels.push_back({{"path", here}, {"text", t->text}});
    if (auto* b = o->GetComponent<engine::Button>())
        buttons.push_back({{"name", o->name()}, {"interactable", b->IsInteractable()}});
    for (engine::Transform* c : o->transform()->children())
        Collect(c->gameObject(), here, labels, buttons);
}

}  // namespace

std::string DescribeState(GameSession& session) {
    Json labels = Json::array(), buttons = Json::array();
    for (engine::Canvas* c : engine::Canvas::CanvasesOf(session.scene()))
        Collect(c->gameObject(), "", labels, buttons);
    GameManager& gm = session.gm();
    UIManager& ui = session.ui();
    // The deadline itself no longer counts: with toastUntil 5, time 4.9 reports the text and time
    // 5 gives "".
    const bool toastOn = !ui.toastText.empty() && engine::Time::time() < ui.toastUntil;
    const Json state = {
        {"screen", UIManager::StateName(UIManager::state_)},
        {"level_id", gm.level_id()},
        {"level_name", gm.LevelName()},
        {"score", gm.score()},
        {"toast", toastOn ? ui.toastText : std::string()},
        {"labels", labels},
        {"buttons", buttons},
    };
    return state.dump(2);
}

bool WriteState(GameSession& session, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << DescribeState(session) << '\n';
    // Closing flushes what is still buffered, so the test below sees a failed open, write or
    // flush.
    out.close();
    if (out) {
        engine::Log::InfoParts("state written: ", path);
        return true;
    }
    engine::Log::ErrorParts("could not write the state ", path);
    return false;
}
