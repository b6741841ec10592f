/*
 * Builds a level cell from plain objects, gives it its status look and handles its taps. Build
 * creates the root, adds the script and has Dress fill in the widget pointers and sprites; Setup
 * then stores the level before UpdateCell picks the icon and the marker. A tap first tries the
 * developer lock toggle, then either refuses a locked level with a shake and a toast or passes the
 * level id to UIManager. PlayFront supplies the player's level and the reason for a lock.
 */
#include "ui/stage/LevelCellButtonScript.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/GameSettings.h"
#include "ui/IconArt.h"
#include "ui/UIManager.h"
#include "ui/stage/StageArt.h"
#include "ui/stage/StageCellHost.h"

using engine::GameObject;
using engine::Vec2;

namespace {

// `key`'s text in the player's language with {0} filled in.
std::string WithNumber(const std::string& key, const std::string& value) {
    std::string s = LocalizationManager::GetLocalizedValue(key, key);
    // Only the first {0} is replaced; a text without one comes back unchanged.
    const auto at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, value);
    return s;
}

engine::RectTransform* Place(GameObject* o, Vec2 pos, Vec2 size) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

}  // namespace

GameObject* LevelCellButtonScript::CreateRoot(engine::Transform* parent, float size) {
    GameObject* root = parent->gameObject()->scene()->CreateObject("level", parent);
    Place(root, {}, {size, size});
    return root;
}

// A cream rim behind the face marks the current level; the face carries the number and, in
// its lower part, the status icon.
void LevelCellButtonScript::Dress(LevelCellButtonScript* cell, float size) {
    engine::Scene& s = *cell->gameObject()->scene();
    engine::Transform* root = cell->transform();

    GameObject* rim = s.CreateObject("Current", root);
    // The rim is 14 larger than the face, so 7 shows on each side; adding the same 7 to the corner
    // radius keeps its width even round the corners. It is created before the face, as its
    // sibling.
    Place(rim, {}, {size + 14, size + 14});
    auto* rimImg = rim->AddComponent<engine::Image>();
    rimImg->color = StageArt::kCream;
    rimImg->cornerRadius = size * 0.26f + 7;
    rimImg->raycastTarget = false;
    cell->currentImage = rim;
    rim->SetActive(false);

    GameObject* face = s.CreateObject("Face", root);
    Place(face, {}, {size, size});
    auto* img = face->AddComponent<engine::Image>();
    img->cornerRadius = size * 0.26f;
    img->shading = 0.14f;
    img->shadow = true;
    img->shadowOffset = Vec2{0, -6};
    img->shadowSoftness = 10;
    cell->buttonImage = img;
    auto* button = cell->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = img;
    // The listener keeps a bare cell pointer; the button sits on the cell's own object. The tap
    // handler is virtual, so a derived cell's version runs.
    button->onClick.AddListener([cell] {
        if (UIManager* ui = UIManager::instance.Need()) ui->PlayClick();
        cell->LevelCellButtonTapped();
    });

    GameObject* label = s.CreateObject("Label", face->transform());
    // Offsets are from the face's centre. For size 100 the number's box is 56 high and centred 12
    // above it, while the 34 unit icon is centred 25 below it.
    Place(label, {0, size * 0.12f}, {size * 0.92f, size * 0.56f});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = size * 0.40f;
    text->color = StageArt::kCream;
    text->outlineWidth = size * 0.03f;
    text->outlineColor = StageArt::kInk;
    text->bestFit = true;
    text->raycastTarget = false;
    cell->levelLabel = text;

    GameObject* status = s.CreateObject("Status", face->transform());
    Place(status, {0, -size * 0.25f}, {size * 0.34f, size * 0.34f});
    auto* icon = status->AddComponent<engine::Image>();
    icon->color = StageArt::kCream;
    icon->raycastTarget = false;
    cell->statusImage = icon;

    cell->lockSprite = StageArt::Icon("lock");
    cell->playSprite = StageArt::Icon("play");
    cell->checkSprite = StageArt::Icon("check");
    cell->starSprite = IconArt::Get("star");
}

void LevelCellButtonScript::Setup(int level_id_, const std::string& title, bool unlocked_,
                                  bool solved_, engine::Color stageColor) {
    // The id must be stored first: UpdateCell compares it with the player's level to place the
    // marker.
    SetLevel(level_id_, title, stageColor);
    UpdateCell(unlocked_, solved_);
}

void LevelCellButtonScript::SetLevel(int level_id_, const std::string& title,
                                     engine::Color stageColor) {
    level_id = level_id_;
    if (buttonImage) buttonImage->color = stageColor;
    if (levelLabel) levelLabel->text = title;
}

void LevelCellButtonScript::UpdateCell(bool unlocked_, bool solved_) {
    unlocked = unlocked_;
    solved = solved_;
    if (statusImage)
        statusImage->sprite = !unlocked ? lockSprite : solved ? checkSprite : playSprite;
    // A locked cell's number is dimmed, as in the carousel.
    if (levelLabel) levelLabel->color.a = unlocked ? 1.0f : 0.6f;
    const PlayFront* play = PlayFront::instance.Need();
    const bool current = play && level_id == play->level_id();
    if (currentImage) currentImage->SetActive(current);
    // Runs on each update of the current cell, so a lock toggle on it hands it to the stage screen
    // again.
    if (current && StageCellHost::instance) StageCellHost::instance->ScrollToCell(this);
}

// Returning true means the tap is used up, which also holds when there is no PlayFront to toggle
// with. The new lock state is shown through the virtual UpdateCell, with solved passed as false,
// so a derived cell applies its own rules to it.
bool LevelCellButtonScript::ToggleLockWithAlt() {
    if (!GameSettings::developerMode) return false;
    if (!gameObject()->scene()->input().GetKey(engine::kKeyLeftAlt)) return false;
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return true;
    UpdateCell(play->ToggleLevelLock(level_id), false);
    return true;
}

void LevelCellButtonScript::LevelCellButtonTapped() {
    if (ToggleLockWithAlt()) return;
    if (!unlocked) {
        RefuseLocked();
        return;
    }
    if (UIManager* ui = UIManager::instance.Need()) ui->LevelCellTapped(level_id);
}

// The score is named when it is short and either the stage is locked or the level is its first.
// With score 15 and 22 required, the first level gives "Score 22 to open this stage". Otherwise
// the level before it in the stage's list is named, so the third level points to the second. A
// first level with enough score, or an id that is not found, gives an empty text and no toast.
std::string LevelCellButtonScript::LockedReason(PlayFront& db, int level_id) {
    const int score = db.score();
    const auto level = db.GetLevelForID(level_id);
    if (!level) return "";
    const auto stage = db.GetStageForID(level->stage_id);
    const std::vector<Level> levels = db.GetStageLevels(level->stage_id);
    const auto at = std::find_if(levels.begin(), levels.end(),
                                 [&](const Level& l) { return l.id == level_id; });
    const bool stageShut = stage && db.IsStageLocked(stage->id);
    if (stage && (stageShut || at == levels.begin()) && score < stage->required_score_to_unlock)
        return WithNumber("Score {0} to open this stage",
                          std::to_string(stage->required_score_to_unlock));
    if (at == levels.end() || at == levels.begin()) return "";
    return WithNumber("Solve {0} first", db.GetPlaceOfLevel(std::prev(at)->id));
}

void LevelCellButtonScript::RefuseLocked() {
    engine::Log::Info("Level was locked, hold down ALT to unlock it");
    // The shake starts before the lookups, so the cell still reacts when there is no reason to
    // show.
    StartSequence("Shake", Shake());
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return;
    const std::string why = LockedReason(*play, level_id);
    if (!why.empty() && UIManager::instance) UIManager::instance->ShowToast(why, 2.5f);
}

engine::Sequence LevelCellButtonScript::Shake() {
    // Only the face moves, with the number and icon below it; the root keeps its position and
    // scale, so a shake does not disturb the list's placement or a carousel cell's growing.
    auto* face =
        buttonImage ? buttonImage->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!face) co_return;
    const float amplitude = face->sizeDelta.x * 0.09f;
    for (float t = 0; t < kShakeSeconds; t += engine::Time::deltaTime()) {
        // Three quick swings that die away.
        const float swing = std::sin(t / kShakeSeconds * 6 * 3.14159265f);
        // Six pi over the whole time makes three full periods. A face 100 wide has amplitude 9; a
        // twelfth of the way in the sine is 1 and the fade 11/12, giving an offset of 8.25.
        face->anchoredPosition.x = amplitude * swing * (1 - t / kShakeSeconds);
        co_await engine::NextFrame();
    }
    // The last frame drawn can fall short of the end and leave a small offset, so the face is put
    // back exactly.
    face->anchoredPosition.x = 0;
}
