/*
 * Takes a shared level from its text code to a stored, playable level. The code is decoded and its
 * theme index checked at once, and a refusal at this point goes back to the caller. Otherwise the
 * editor view replays the proof, and one of three callbacks later stores the level, reports a
 * failed proof or handles a stopped check. A single flag keeps two checks from overlapping.
 */
#include "ui/LevelImport.h"

#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "engine/core/Log.h"
#include "game/PlayFront.h"
#include "ui/AlertView.h"
#include "ui/EditorView.h"
#include "ui/UIManager.h"

using engine::Log;

namespace {

// Set just before the check starts and cleared first in each of its three callbacks, so a `done`
// handler can already start another import.
bool running = false;

std::string T(const std::string& key) {
    return LocalizationManager::GetLocalizedValue(key, key);
}

// The key doubles as the fallback text, so a missing translation shows the key. `detail` stays
// untranslated for the log.
ImportResult Refused(ShareCode::Refusal why, const std::string& detail) {
    ImportResult r;
    r.refusal = why;
    r.message = T(ShareCode::RefusalText(why));
    r.detail = detail;
    return r;
}

void Tell(const ImportResult& r) {
    Log::InfoParts("import refused: ", r.detail);
    if (AlertView::instance) AlertView::instance->Setup(T("Import"), r.message, T("OK"));
}

// Back to the screen the import started from (the stage screen when it was the editor).
void ReturnTo(GameState before) {
    UIManager::StateDidChange_(before == GameState::editorView || before == GameState::loading
                                   ? GameState::stageView
                                   : before);
}

}  // namespace

bool ImportInProgress() {
    return running;
}

ImportResult ImportLevelCode(const std::string& code,
                             std::function<void(const ImportResult&)> done) {
    auto finish = [done](const ImportResult& r) {
        if (r.refusal != ShareCode::Refusal::None) Tell(r);
        if (done) done(r);
    };
    PlayFront* play = PlayFront::instance;
    SharedLevel shared;
    std::string detail;
    ShareCode::Refusal why = ShareCode::Decode(code, &shared, &detail);
    // With 5 themes, indexes 0 to 4 pass and 5 becomes BreaksRules. Without a PlayFront the theme
    // can't be checked, but the next test then refuses the code.
    if (why == ShareCode::Refusal::None && play &&
        (shared.theme_index < 0 || shared.theme_index >= static_cast<int>(play->themes().size()))) {
        why = ShareCode::Refusal::BreaksRules;
        detail = "theme " + std::to_string(shared.theme_index) + " is not one of ours";
    }
    if (why == ShareCode::Refusal::None && (!play || !EditorView::instance || running)) {
        why = ShareCode::Refusal::Empty;
        detail = "the game cannot import now";
    }
    if (why != ShareCode::Refusal::None) {
        const ImportResult r = Refused(why, detail);
        finish(r);
        return r;
    }
    running = true;
    // Read before the check begins, so that the callbacks know which screen to go back to.
    const GameState before = UIManager::state_;
    shared.level.level_id = 0;
    Log::InfoParts("import: checking a level with ", shared.level.ballItems.size(), " balls");
    // The callbacks hold copies of what they use, since they can run after this function has
    // returned.
    EditorView::instance->CheckLevel(
        shared.level, shared.theme_index,
        [shared, finish] {
            running = false;
            ImportResult r;
            PlayFront* play = PlayFront::instance;
            r.level_id = play->SaveOwnLevel(0, LocalDB::kImportedStage, 0, shared.level,
                                            shared.theme_index, true);
            if (r.level_id == 0) {
                finish(Refused(ShareCode::Refusal::Empty, "the level could not be stored"));
                return;
            }
            r.message = T("Level imported");
            Log::InfoParts("import: level ", r.level_id, " imported");
            if (UIManager::instance) {
                UIManager::instance->LevelCellTapped(r.level_id);
                UIManager::instance->ShowToast(r.message, 2.5f);
            }
            finish(r);
        },
        [before, finish] {
            running = false;
            ReturnTo(before);
            finish(Refused(ShareCode::Refusal::Unsolvable, "its proof does not solve it"));
        },
        [before, done] {
            running = false;
            ReturnTo(before);
            // This result skips `finish`, which would show a message box for a refusal other than
            // None.
            ImportResult r = Refused(ShareCode::Refusal::Empty, "the check was stopped");
            r.cancelled = true;
            r.message.clear();
            if (done) done(r);
        });
    // A default result means only that the check has begun: its level_id is still 0, and the real
    // id reaches `done`.
    ImportResult started;
    return started;
}
