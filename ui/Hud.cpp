/*
 * Builds the game's canvas once and afterwards keeps it in step with the game by polling. Build
 * makes the widgets, ties the buttons to GameManager and UIManager and leaves only the title view
 * active. Apart from its click sound, a tap changes nothing here directly: a manager acts on it,
 * and Update, when it next runs, reads the state, level name, hint count and toast and writes them
 * into the widgets. The helpers at the top make the anchored nodes, labels and buttons that Build
 * is put together from.
 */
#include "ui/Hud.h"

#include <cmath>

#include "data/LocalizationManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/GameManager.h"
#include "support/Assets.h"
#include "support/GameSettings.h"
#include "ui/UIManager.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

const Color kCream{1.0f, 0.97f, 0.90f, 1};
const Color kOrange{1.0f, 0.62f, 0.20f, 1};
const Color kTeal{0.18f, 0.68f, 0.72f, 1};
const Color kInk{0.25f, 0.16f, 0.10f, 1};

std::string L(const std::string& key) { return LocalizationManager::GetLocalizedValue(key, key); }

// Both anchors sit on one point of the parent, so the size is used as it stands and the position
// runs from that point to the node's centre.
engine::RectTransform* Rect(GameObject* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = Vec2{0.5f, 0.5f};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

GameObject* Node(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 anchor,
                 Vec2 pos, Vec2 size) {
    GameObject* o = s.CreateObject(name, parent->transform());
    Rect(o, anchor, pos, size);
    return o;
}

engine::Text* Label(engine::Scene& s, GameObject* parent, const std::string& text, float size,
                    Color color, Vec2 anchor = {0.5f, 0.5f}, Vec2 pos = {}, Vec2 box = {900, 160}) {
    GameObject* o = Node(s, "Label", parent, anchor, pos, box);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    // A caption lies over its button, so it must not take the touches meant for the button.
    t->raycastTarget = false;
    t->shadow = true;
    t->bestFit = true;
    return t;
}

engine::Button* RoundButton(engine::Scene& s, GameObject* parent, const std::string& name,
                            Vec2 anchor, Vec2 pos, Vec2 size, Color color,
                            const std::string& caption, float captionSize) {
    GameObject* o = Node(s, name, parent, anchor, pos, size);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    // Half the shorter side rounds the ends fully: 150 by 150 gives radius 75, a circle, and 520
    // by 180 gives 90, a pill.
    img->cornerRadius = std::min(size.x, size.y) * 0.5f;
    img->shading = 0.12f;
    img->shadow = true;
    auto* b = o->AddComponent<engine::Button>();
    Label(s, o, caption, captionSize, kCream, {0.5f, 0.5f}, {0, 4}, size * 0.9f);
    return b;
}

}  // namespace

// Sets the widget pointers that Update uses without a null check, so a view dropped here has to go
// from Update as well.
Hud* Hud::Build(engine::Scene& s) {
    GameObject* root = s.CreateObject("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    Hud* hud = root->AddComponent<Hud>();
    hud->canvas = canvas;

    // Title screen.
    hud->titleView = s.CreateObject("Main View", root->transform());
    hud->titleView->AddComponent<engine::RectTransform>()->Stretch();
    engine::Text* logo = Label(s, hud->titleView, "ZANDOR", 190, kOrange, {0.5f, 0.78f}, {}, {1000, 260});
    logo->outlineWidth = 10;
    logo->outlineColor = kInk;
    Label(s, hud->titleView, L("Dig the way home!"), 52, kCream, {0.5f, 0.70f}, {}, {1000, 90});
    hud->playButton = RoundButton(s, hud->titleView, "Play", {0.5f, 0.40f}, {}, {520, 180}, kOrange,
                                  L("PLAY"), 84);
    // The manager is looked up at the tap, not captured, so the canvas can be built before it
    // exists; until then a tap only clicks.
    hud->playButton->onClick.AddListener([] {
        if (GameManager::instance) GameManager::instance->PlayButtonTapped();
    });

    // Heads-up display of play.
    hud->gameView = s.CreateObject("Game View", root->transform());
    hud->gameView->AddComponent<engine::RectTransform>()->Stretch();
    // Handed over only when the UIManager already exists, so it has to be created before this runs
    // to receive the view.
    if (UIManager::instance) UIManager::instance->gameViewObj = hud->gameView;
    // The centre lies 95 below the top edge, half the bar's height of 190, so the bar touches the
    // top.
    GameObject* bar = Node(s, "Top Bar", hud->gameView, {0.5f, 1.0f}, {0, -95}, {1080, 190});
    hud->restartButton = RoundButton(s, bar, "Restart", {0.0f, 0.5f}, {115, 0}, {150, 150}, kTeal,
                                     "\xE2\x86\xBB", 90);
    hud->restartButton->onClick.AddListener([] {
        if (GameManager::instance) GameManager::instance->RestartButtonTapped();
    });
    hud->levelLabel = Label(s, bar, "", 64, kCream, {0.5f, 0.5f}, {0, 0}, {640, 120});
    hud->levelLabel->outlineWidth = 5;
    hud->levelLabel->outlineColor = kInk;
    hud->hintButton = RoundButton(s, bar, "Hint", {1.0f, 0.5f}, {-115, 0}, {150, 150}, kOrange,
                                  "?", 96);
    hud->hintButton->onClick.AddListener([] {
        if (GameManager::instance) GameManager::instance->HintButtonTapped();
    });
    // Hangs on the button's corner as its child, so it moves with it. It takes no touches, which
    // leaves the whole button tappable.
    GameObject* badge = Node(s, "Hint Count", hud->hintButton->gameObject(), {1, 0}, {-8, 8}, {72, 72});
    auto* badgeImg = badge->AddComponent<engine::Image>();
    badgeImg->color = Color{0.92f, 0.2f, 0.25f, 1};
    badgeImg->cornerRadius = 36;
    badgeImg->raycastTarget = false;
    hud->hintCounter = Label(s, badge, "1", 44, kCream, {0.5f, 0.5f}, {0, 2}, {70, 70});

    // Level-complete panel.
    hud->completePanel = Node(s, "Level Complete", root, {0.5f, 0.55f}, {}, {860, 620});
    auto* panel = hud->completePanel->AddComponent<engine::Image>();
    panel->color = Color{0.99f, 0.93f, 0.80f, 0.97f};
    panel->cornerRadius = 70;
    panel->shadow = true;
    panel->shading = 0.06f;
    // Update fades the panel through this group and uses it unchecked.
    hud->completePanel->AddComponent<engine::CanvasGroup>();
    hud->completeTitle = Label(s, hud->completePanel, L("WELL DONE!"), 110, kOrange, {0.5f, 0.74f},
                               {}, {800, 170});
    hud->completeTitle->outlineWidth = 6;
    hud->completeTitle->outlineColor = kInk;
    hud->continueButton = RoundButton(s, hud->completePanel, "Continue", {0.5f, 0.28f}, {},
                                      {560, 170}, kTeal, L("CONTINUE"), 72);
    hud->continueButton->onClick.AddListener([] {
        if (UIManager::instance) UIManager::instance->NextLevelTapped();
    });

    hud->toast = Node(s, "Toast", root, {0.5f, 0.18f}, {}, {900, 130});
    auto* toastImg = hud->toast->AddComponent<engine::Image>();
    toastImg->color = Color{0.1f, 0.08f, 0.06f, 0.78f};
    toastImg->cornerRadius = 65;
    // The toast lets touches through, so play goes on beneath it.
    toastImg->raycastTarget = false;
    hud->toastLabel = Label(s, hud->toast, "", 48, kCream, {0.5f, 0.5f}, {}, {860, 110});
    hud->toastLabel->shadow = false;

    hud->sound = root->AddComponent<engine::AudioSource>();
    // A second listener beside each button's own action. It keeps the plain pointer to the Hud,
    // which sits on the root object above these buttons.
    for (engine::Button* b : {hud->playButton, hud->restartButton, hud->hintButton, hud->continueButton})
        b->onClick.AddListener([hud] { hud->PlaySound("button"); });

    // Matters beyond the first frame: Update returns early until both managers exist, and the
    // views stay as set here for that long.
    hud->gameView->SetActive(false);
    hud->completePanel->SetActive(false);
    hud->toast->SetActive(false);
    return hud;
}

void Hud::Update() {
    UIManager* ui = UIManager::instance;
    GameManager* gm = GameManager::instance;
    if (!ui || !gm) return;
    const GameState st = ui->state();
    // The bar stays up behind the level-complete panel, so its label and counter are kept current
    // there too.
    const bool playing = st == GameState::gameView || st == GameState::levelCompletedView;
    titleView->SetActive(st == GameState::mainView);
    gameView->SetActive(playing);
    const bool complete = st == GameState::levelCompletedView;
    // Stamps the first frame of completion only; -1 means no completion is showing. Clearing it on
    // leaving lets the next completion wait and pop afresh.
    if (complete && completeShownAt_ < 0) completeShownAt_ = engine::Time::time();
    if (!complete) completeShownAt_ = -1;
    // The panel comes in after the celebration has had a moment, with a small pop.
    const float since = complete ? engine::Time::time() - completeShownAt_ : -1;
    // Read before SetActive, so the sound below plays once, on the frame the panel turns from
    // hidden to shown.
    const bool wasShown = completePanel->activeSelf();
    completePanel->SetActive(complete && since >= 0.6f);
    if (completePanel->activeSelf() && !wasShown) PlaySound("level_complete");
    if (completePanel->activeSelf()) {
        const float t = std::min(1.0f, (since - 0.6f) / 0.25f);
        // An ease-out from 0.7 to 1 plus a half sine wave that is zero at both ends. Halfway, at t
        // = 0.5, the scale is 0.7 + 0.225 + 0.05 = 0.975; near t = 0.8 it peaks at about 1.017
        // before settling at 1.
        const float s = 0.7f + 0.3f * (1 - (1 - t) * (1 - t)) + 0.05f * std::sin(t * 3.14159f);
        completePanel->transform()->SetLocalScale(engine::Vec3{s, s, 1});
        completePanel->GetComponent<engine::CanvasGroup>()->alpha = t;
    }
    if (playing) {
        levelLabel->text = ui->levelName;
        // A text set by the UIManager wins over the player's stored count, which is used only
        // while that text is empty.
        hintCounter->text = ui->solutionsText.empty() ? std::to_string(gm->playerData->solutions)
                                                      : ui->solutionsText;
        // Overwritten on each frame of play, so the button has to be disabled through the
        // UIManager's flag, not on the widget.
        hintButton->interactable = ui->hintButtonInteractable;
    }
    // The deadline alone can end a toast; its text may stay behind in the UIManager without
    // showing again.
    const bool toastOn = !ui->toastText.empty() && engine::Time::time() < ui->toastUntil;
    toast->SetActive(toastOn);
    if (toastOn) toastLabel->text = ui->toastText;
}

// The setting is checked at each call, so switching sound off silences the next clip at once.
void Hud::PlaySound(const std::string& clip) {
    if (!GameSettings::soundOn || !sound) return;
    sound->PlayOneShot(Assets::Clip(clip));
}
