/*
 * Builds and runs the helpers around play: the undo button with its count, the two cards offering
 * restart or undo, and the stars on the completion panel. BuildPlayAidViews hangs them on views
 * that already exist. From then on the undo script reads PlayFront each frame, the prompt slides
 * its cards after SetPrompt chooses one, and the star row is refilled by each call of Begin. The
 * buttons only pass taps on to PlayFront and the game view.
 */
#include "ui/PlayAidViews.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/Assets.h"
#include "support/GameSettings.h"
#include "ui/GameView.h"
#include "ui/IconArt.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelPlateScript.h"
#include "ui/SkipButton.h"
#include "ui/StarCounterView.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"
#include "ui/ViewScript.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace UIArt;

namespace {
const Color kStarEmpty{0.55f, 0.45f, 0.35f, 0.45f};
constexpr float kSlide = 0.25f;  // seconds the prompt takes to come or go
// Where the level caption sits once the undo button is beside restart (from the bar's centre).
constexpr float kCaptionX = 77;
// The card's centre above the bottom of play: clear of the baskets' row, so a ball in the
// wrong basket stays in sight.
constexpr float kCardY = 660;

PlayFront* Play() {
    return PlayFront::instance.Need();
}
}  // namespace

// ---- undo button ----

void UndoButtonScript::Update() {
    if (!button) return;
    PlayFront* play = Play();
    if (!play) return;
    // This runs on the bar, not on the button: a button switched off runs nothing, so it could
    // never switch itself back on after a replay.
    const bool replaying = play->IsReplaying();
    GameObject* obj = button->gameObject();
    // The two values are equal just when the button is in the wrong state: on during a replay, or
    // off outside one. SetActive is therefore called only on a change.
    if (obj->activeSelf() == replaying) obj->SetActive(!replaying);
    button->interactable = play->CanUndo();
    // A negative count is shown as 0.
    if (badge) badge->text = std::to_string(std::max(play->undosLeft(), 0));
}

// ---- lost-level prompt ----

LostPromptView::~LostPromptView() {
    instance.Release(this);
}

void LostPromptView::Awake() {
    instance.Claim(this);
    // Both cards start switched off; SetPrompt switches one on when it is needed. A card not yet
    // built is passed over.
    for (Card* c : {&lost, &stuck})
        if (c->card) c->card->SetActive(false);
}

void LostPromptView::SetPrompt(LostLevelWatch::Prompt p) {
    // Repeating the current prompt must not touch changedAt_, or the slide would start again with
    // each call.
    if (p == prompt_) return;
    prompt_ = p;
    changedAt_ = engine::Time::time();
    Card* c = p == LostLevelWatch::Prompt::lost    ? &lost
              : p == LostLevelWatch::Prompt::stuck ? &stuck
                                                   : nullptr;
    // Only the arriving card is handled here. The leaving one stays active so that Slide can move
    // it out and then switch it off.
    if (c && c->card) c->card->SetActive(true);
}

// `t` runs from 0 to 1 for both directions, and `f` is how far the card is in. Halfway, f is 0.5:
// alpha is 0.5 and the card sits 120 * 0.25 = 30 units below its place. At f = 0 it is 120 below.
void LostPromptView::Slide(Card& c, bool shown, float t) {
    if (!c.card || !c.card->activeSelf()) return;
    const float f = shown ? t : 1 - t;
    if (c.group) {
        // The fade is gradual but the buttons go dead at once when the card starts to leave, so a
        // late tap does nothing.
        c.group->alpha = f;
        c.group->interactable = shown;
    }
    if (auto* r = c.card->GetComponent<engine::RectTransform>())
        r->anchoredPosition = Vec2{0, c.y - 120 * (1 - f) * (1 - f)};
    if (PlayFront* play = Play(); c.undoButton && play)
        c.undoButton->interactable = play->CanUndo();
    // Switched off only at the end of the slide; the test at the top then skips the card until
    // SetPrompt brings it back.
    if (!shown && t >= 1) c.card->SetActive(false);
}

void LostPromptView::Update() {
    // Both cards share one clock, so a change from lost to stuck slides one out while the other
    // comes in. After 0.1 s, t is 0.1 / 0.25 = 0.4; from 0.25 s on it stays at 1.
    const float t = std::min(1.0f, (engine::Time::time() - changedAt_) / kSlide);
    Slide(lost, prompt_ == LostLevelWatch::Prompt::lost, t);
    Slide(stuck, prompt_ == LostLevelWatch::Prompt::stuck, t);
}

// ---- panel stars ----

void PanelStarsScript::Begin(int collected, int available) {
    // A fill still running from an earlier call would go on colouring the stars reset below.
    StopSequence("Fill");
    filled_ = 0;
    for (size_t k = 0; k < slots.size(); ++k) {
        engine::Image* img = slots[k];
        // Slots past `available` are hidden and the others centred, 150 units apart. With 2
        // available they stand at -75 and 75, with 3 at -150, 0 and 150.
        const bool there = static_cast<int>(k) < available;
        img->gameObject()->SetActive(there);
        img->sprite = IconArt::Get("star_empty");
        img->color = kStarEmpty;
        // Centred over the slots in use.
        if (auto* r = img->gameObject()->GetComponent<engine::RectTransform>())
            r->anchoredPosition = Vec2{(static_cast<float>(k) - (available - 1) * 0.5f) * 150, 0};
        img->transform()->SetLocalScale(engine::Vec3{1, 1, 1});
    }
    // The cap keeps the fill from reaching hidden slots: 3 collected of 2 available fills 2. With
    // none collected the row stays empty and no sequence starts.
    if (collected > 0) StartSequence("Fill", FillIn(std::min<int>(collected, available)));
}

// Fills the stars one after another, each taking about kBetween seconds. It indexes `slots`
// without a check, so the count Begin passes must not exceed the slots built.
engine::Sequence PanelStarsScript::FillIn(int collected) {
    co_await engine::Seconds(kFirstDelay);
    for (int k = 0; k < collected; ++k) {
        engine::Image* img = slots[static_cast<size_t>(k)];
        img->sprite = IconArt::Get("star");
        img->color = kStarGold;
        ++filled_;
        // A star still fills when sound is off or it has no chime of its own; only the sound is
        // left out.
        if (GameSettings::soundOn && sound && k < static_cast<int>(chimes.size())) {
            sound->clip = chimes[static_cast<size_t>(k)];
            sound->Play();
        }
        // A little pop as it fills.
        for (float t = 0; t < kBetween; t += engine::Time::deltaTime()) {
            // Half a sine wave over the first 0.2 s: the scale is 1 at the start, 1.35 at 0.1 s
            // and back to about 1 at 0.2 s. The min then holds it there for the rest of the pause.
            const float s = 1 + 0.35f * std::sin(std::min(1.0f, t / 0.2f) * 3.14159f);
            img->transform()->SetLocalScale(engine::Vec3{s, s, 1});
            co_await engine::NextFrame();
        }
        // The last frame of the loop may leave a scale slightly off 1, so it is set exactly.
        img->transform()->SetLocalScale(engine::Vec3{1, 1, 1});
    }
}

// ---- building ----

namespace {

// Works on the bar that holds the level caption, and builds nothing when there is no caption. The
// updating script goes on that bar, because it has to keep running while the button is switched
// off.
engine::Button* BuildUndoButton(engine::Scene& s, GameView& view) {
    GameObject* bar =
        view.levelLabel ? view.levelLabel->transform()->parent()->gameObject() : nullptr;
    if (!bar) return nullptr;
    // The undo sits right of restart; the level caption moves over to leave it room.
    engine::Button* undo =
        RoundButton(s, bar, "undo", Vec2{0, 0.5f}, Vec2{425, 0}, 140, kTeal, "undo");
    // The caption and the level plate and skip button that show in its place move over to leave
    // it room.
    if (auto* r = view.levelLabel->gameObject()->GetComponent<engine::RectTransform>()) {
        r->anchoredPosition = Vec2{kCaptionX, 0};
        r->sizeDelta = Vec2{210, 110};
    }
    // The skip button's parent is moved, not the button, so its place within that parent is
    // unchanged.
    if (view.skipButton)
        if (auto* slot = view.skipButton->transform()->parent())
            if (auto* r = slot->gameObject()->GetComponent<engine::RectTransform>())
                r->anchoredPosition = Vec2{kCaptionX, 0};
    if (view.levelPlate) {
        if (auto* r = view.levelPlate->gameObject()->GetComponent<engine::RectTransform>()) {
            r->anchoredPosition = Vec2{kCaptionX, 0};
            r->sizeDelta = Vec2{232, 116};
        }
        if (view.levelPlate->levelLabel)
            if (auto* r = view.levelPlate->levelLabel->gameObject()
                              ->GetComponent<engine::RectTransform>())
                r->sizeDelta = Vec2{206, 100};
    }
    GameObject* badge =
        Node(s, "Undo Count", undo->gameObject(), Vec2{1, 0}, Vec2{-8, 10}, Vec2{62, 56});
    auto* img = badge->AddComponent<engine::Image>();
    img->color = kOrange;
    img->cornerRadius = 28;
    // The badge overlaps the button's corner and must not take the taps meant for it.
    img->raycastTarget = false;
    auto* script = bar->AddComponent<UndoButtonScript>();
    script->button = undo;
    // The "3" is only a starting text; UndoButtonScript writes the real count over it.
    script->badge = Label(s, badge, "3", 38, kCream, Vec2{0.5f, 0.5f}, Vec2{0, 2}, Vec2{60, 52});
    // PlayFront is looked up at each tap instead of being captured, so the handler holds no
    // pointer that could go stale.
    ViewScript::Wire(undo, [] {
        if (PlayFront* play = Play()) play->UndoLastStroke();
    });
    return undo;
}

// A prompt card with a title, an optional line below it, and restart and undo.
LostPromptView::Card PromptCard(engine::Scene& s, GameObject* holder, GameView& view,
                                const std::string& name, Vec2 size, float y,
                                const std::string& title, const std::string& body, Color color) {
    LostPromptView::Card c;
    // Kept in the card because Slide works out the position from this height in each frame.
    c.y = y;
    c.card = Node(s, name, holder, Vec2{0.5f, 0}, Vec2{0, y}, size);
    Panel(s, c.card, 60);
    c.group = c.card->AddComponent<engine::CanvasGroup>();
    // A card without a body has a smaller title set slightly higher, 58 at -62 instead of 70 at
    // -70, as its box is lower.
    engine::Text* head = Title(s, c.card, title, body.empty() ? 58 : 70, color, Vec2{0.5f, 1},
                               Vec2{0, body.empty() ? -62.0f : -70.0f}, Vec2{size.x - 80, 100});
    head->bestFit = true;
    if (!body.empty()) {
        // Two lines of message below the title's box, whose outline would touch the first line.
        engine::Text* line =
            Label(s, c.card, body, 40, kInk, Vec2{0.5f, 1}, Vec2{0, -180}, Vec2{size.x - 100, 100});
        line->wrap = true;
        line->shadow = false;
    }
    // The button names depend on this exact card name. If "Stuck Card" were renamed here or at the
    // caller, both cards would get buttons named with "try_".
    const std::string prefix = name == "Stuck Card" ? "stuck_" : "try_";
    engine::Button* restart =
        PillButton(s, c.card, prefix + "restart", Vec2{0.5f, 0}, Vec2{-200, 90}, Vec2{360, 130},
                   kTeal, "restart", L("RESTART"), 48);
    c.undoButton = PillButton(s, c.card, prefix + "undo", Vec2{0.5f, 0}, Vec2{200, 90},
                              Vec2{360, 130}, kOrange, "undo", L("UNDO"), 48);
    // The handler keeps a reference to the game view, which must therefore outlive this button.
    // The view notes the restart and restarts itself before PlayFront is told.
    ViewScript::Wire(restart, [&view] {
        view.NoteRestart();
        view.Restart();
        if (PlayFront* play = Play()) play->RestartButtonTapped();
    });
    ViewScript::Wire(c.undoButton, [] {
        if (PlayFront* play = Play()) play->UndoLastStroke();
    });
    return c;
}

void BuildLostPrompt(engine::Scene& s, GameView& view) {
    GameObject* c = view.container;
    if (!c) return;
    GameObject* holder = Node(s, "Lost Prompt", c, Vec2{0.5f, 0}, Vec2{}, Vec2{10, 10});
    auto* prompt = holder->AddComponent<LostPromptView>();
    // The cards differ in height but share a lower edge: 660 - 440 / 2 = 440 for this one, and 590
    // - 300 / 2 = 440 for the smaller one.
    prompt->lost =
        PromptCard(s, holder, view, "Card", Vec2{900, 440}, kCardY, L("TRY AGAIN?"),
                   L("This way won't get home. Restart, or undo your last stroke."), kOrange);
    // The nudge is smaller and lower: it asks, it does not announce.
    prompt->stuck = PromptCard(s, holder, view, "Stuck Card", Vec2{860, 300}, kCardY - 70,
                               L("Stuck? Undo or restart"), "", kTeal);
    // Called here, after both cards are assigned, because Awake can only switch off cards that
    // exist.
    prompt->Awake();
}

void BuildPanelStars(engine::Scene& s, LevelCompleteView& panelView) {
    // The panel is found as the parent of the top image; without that image no stars are built.
    GameObject* panel =
        panelView.topImage ? panelView.topImage->transform()->parent()->gameObject() : nullptr;
    if (!panel) return;
    // Halfway between the caption's box and the buttons' tops, clear of both.
    GameObject* row = Node(s, "Stars", panel, Vec2{0.5f, 0.5f}, Vec2{0, LevelCompleteView::kStarsY},
                           Vec2{460, 140});
    auto* stars = row->AddComponent<PanelStarsScript>();
    // Three slots are made at -150, 0 and 150 and kept off until Begin knows how many the level
    // has and centres those.
    for (int k = 0; k < 3; ++k) {
        engine::Image* img = Icon(s, row, "star_empty", Vec2{0.5f, 0.5f}, Vec2{(k - 1) * 150.0f, 0},
                                  130, kStarEmpty);
        stars->slots.push_back(img);
        img->gameObject()->SetActive(false);
    }
    stars->sound = row->AddComponent<engine::AudioSource>();
    // Clip k belongs to slot k, so the order of loading must match the order of the slots.
    for (int k = 0; k < 3; ++k)
        stars->chimes.push_back(Assets::Clip("star_fill_" + std::to_string(k)));
}

}  // namespace

// Each part is attached to a view found through its `instance`, so those views must be built
// before this is called. A missing view just leaves out its own helpers.
void BuildPlayAidViews(engine::Scene& s, UIManager& ui) {
    (void)ui;
    if (GameView::instance) {
        BuildUndoButton(s, *GameView::instance);
        BuildStarCounter(s, *GameView::instance);
        BuildLostPrompt(s, *GameView::instance);
    }
    if (LevelCompleteView::instance) BuildPanelStars(s, *LevelCompleteView::instance);
}
