/*
 * Builds the widget tree of the views once and connects the buttons to their handlers.
 * BuildScreens makes the canvas, puts the title view straight on it, and then makes a portrait
 * column whose safe area holds the other views and the toast. Each builder creates its objects,
 * stores pointers to them in the fields of its view or of the UIManager, and wires taps with small
 * lambdas. Those lambdas either hold the raw pointer of the view, whose object is an ancestor of
 * the button, or look up PlayFront or the UIManager when the tap comes. Texts that depend on the
 * game start empty or with a placeholder.
 */
#include "ui/Screens.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/Assets.h"
#include "support/SafeZone.h"
#include "ui/AlertView.h"
#include "ui/EditorView.h"
#include "ui/GameView.h"
#include "ui/IconArt.h"
#include "ui/IntroCardView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelPlateScript.h"
#include "ui/MainView.h"
#include "ui/SettingsView.h"
#include "ui/SkipButton.h"
#include "ui/StageView.h"
#include "ui/TopBarLayout.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"
#include "ui/stage/StageScreen.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace UIArt;

namespace {

// Looked up again on each tap instead of being captured, so no handler holds a PlayFront pointer
// between taps. The result can be null, and each caller tests it before use.
PlayFront* Play() {
    return PlayFront::instance.Need();
}

// A dark veil over everything behind a modal panel; it also keeps fingers off the field.
void Veil(engine::Scene& s, GameObject* parent, float alpha) {
    GameObject* v = s.CreateObject("Veil", parent->transform());
    auto* r = v->AddComponent<engine::RectTransform>();
    // With the anchors at the parent's corners, the offsets below count from the parent's edges: a
    // parent 1080 wide gets a veil of 4000 + 1080 + 4000 = 9080 units.
    r->Stretch();
    // Reaches past the column on wide screens.
    r->SetOffsetMin(Vec2{-4000, -4000});
    r->SetOffsetMax(Vec2{4000, 4000});
    // The image keeps its default raycastTarget, unlike the badge and the toast, because the veil
    // has to catch the touches that miss the panel.
    v->AddComponent<engine::Image>()->color = Color{0.08f, 0.05f, 0.03f, alpha};
}

// Splits a view into two nested objects: the script sits on the holder and gets the child as its
// container. Switching the content off therefore leaves the script's own object active. V needs a
// `container` member, and `content` must point to a variable of the caller, which then hangs its
// widgets on that child.
template <typename V>
V* ViewHolder(engine::Scene& s, const std::string& name, GameObject* parent, GameObject** content) {
    GameObject* holder = Fill(s, name, parent);
    *content = Fill(s, name + " Content", holder);
    V* view = holder->AddComponent<V>();
    view->container = *content;
    return view;
}

void BuildMainView(engine::Scene& s, GameObject* root) {
    GameObject* c = nullptr;
    auto* view = ViewHolder<MainView>(s, "Main View", root, &c);
    // The two halves lean on the seam between their plates, so that they read as one word
    // however wide the plates are drawn (tall screens draw them wider).
    auto word = [&](const char* text, Color color, engine::TextAnchor align) {
        engine::Text* t = Title(s, c, text, 150, color, Vec2{0, 0}, Vec2{}, Vec2{500, 190});
        t->outlineWidth = 10;
        t->alignment = align;
        return t->gameObject()->GetComponent<engine::RectTransform>();
    };
    view->logo_zan = word("ZAN", Color::FromBytes(255, 196, 60), engine::TextAnchor::MiddleRight);
    view->logo_dor = word("DOR", Color::FromBytes(90, 200, 255), engine::TextAnchor::MiddleLeft);
    engine::Text* subtitle =
        Title(s, c, L("Dig the way home!"), 60, kCream, Vec2{0.5f, 0.9f}, Vec2{}, Vec2{900, 100});
    subtitle->outlineWidth = 5;
    // At rest the halves are 430 wide with centres at -220 and 220. They span -435 to -5 and 5 to
    // 435, which leaves a seam of 10 units between them.
    view->logoRestSize = Vec2{430, 165};
    view->logoZanRest = Vec2{-220, 560};
    view->logoDorRest = Vec2{220, 560};
    engine::Button* play = PillButton(s, c, "play", Vec2{0, 0}, Vec2{}, Vec2{520, 180}, kOrange,
                                      "play", L("PLAY"), 84);
    engine::Button* stages = RoundButton(s, c, "stages", Vec2{0, 0}, Vec2{}, 170, kTeal, "stages");
    engine::Button* settings =
        RoundButton(s, c, "settings", Vec2{0, 0}, Vec2{}, 170, kGreen, "settings");
    // Inside this lambda `play` is the PlayFront and hides the button of the same name outside.
    // Nothing is captured.
    ViewScript::Wire(play, [] {
        if (PlayFront* play = Play()) play->PlayButtonTapped();
    });
    ViewScript::Wire(stages, [view] { view->StageButtonTapped(); });
    ViewScript::Wire(settings, [view] { view->SettingsButtonTapped(); });
    // The three lists run in parallel: entry i of restPositions and restSizes belongs to entry i
    // of buttons. The buttons above are all created at position zero, so their places come from
    // here, and a new button needs an entry in each list.
    view->buttons = {play, stages, settings};
    view->restPositions = {Vec2{0, 200}, Vec2{-330, -20}, Vec2{330, -20}};
    view->restSizes = {Vec2{520, 180}, Vec2{170, 170}, Vec2{170, 170}};
}

// Returns the button for the game view to keep, while the badge's label and video icon go to the
// UIManager. That is why this builder needs `ui` as well as the bar.
engine::Button* HintButton(engine::Scene& s, GameObject* bar, UIManager& ui) {
    // The centre lies 100 left of the bar's right end and the button is 150 wide, so it stops 25
    // units short of that end.
    engine::Button* hint =
        RoundButton(s, bar, "hint", Vec2{1, 0.5f}, Vec2{-100, 0}, 150, kOrange, "hint");
    // The badge ends where the button ends: the hint button is the last in the bar, and on a
    // narrow window anything further right touches the screen's edge.
    GameObject* badge =
        Node(s, "Hint Count", hint->gameObject(), Vec2{1, 0}, Vec2{-42, 14}, Vec2{84, 70});
    // The badge is 84 wide and centred 42 left of the button's right edge, so the two edges
    // coincide. A radius of 35 is half its height of 70 and gives round ends. It ignores touches,
    // so a finger on the badge still reaches the hint button.
    auto* badgeImg = badge->AddComponent<engine::Image>();
    badgeImg->color = kRed;
    badgeImg->cornerRadius = 35;
    badgeImg->raycastTarget = false;
    badgeImg->shadow = true;
    badgeImg->shadowOffset = Vec2{0, -4};
    badgeImg->shadowSoftness = 8;
    ui.solutionsLabel =
        Label(s, badge, "1", 44, kCream, Vec2{0.5f, 0.5f}, Vec2{0, 2}, Vec2{80, 64});
    // While no hint is left the badge shows a video icon beside "AD".
    engine::Image* video = Icon(s, badge, "video", Vec2{0, 0.5f}, Vec2{-18, 0}, 54, kCream);
    ui.IconVideoRW = video->gameObject();
    ui.IconVideoRW->SetActive(false);
    return hint;
}

void BuildGameView(engine::Scene& s, GameObject* safe, UIManager& ui) {
    GameObject* c = nullptr;
    auto* view = ViewHolder<GameView>(s, "Game View", safe, &c);
    ui.gameViewObj = view->gameObject();
    GameObject* bar = Node(s, "Top Bar", c, Vec2{0.5f, 1}, Vec2{0, -100}, Vec2{1080, 200});
    // Node made the bar with a single anchor point and a width of 1080; now the anchors span the
    // parent's whole top edge. With such anchors sizeDelta.x is added to the parent's width, so it
    // has to go back to 0: left at 1080, a bar on a parent 1080 wide would become 2160 wide.
    bar->GetComponent<engine::RectTransform>()->anchorMin = Vec2{0, 1};
    bar->GetComponent<engine::RectTransform>()->anchorMax = Vec2{1, 1};
    bar->GetComponent<engine::RectTransform>()->sizeDelta = Vec2{0, 200};
    bar->AddComponent<TopBarLayout>();
    // The two pairs mirror each other, with centres 100 and 265 from the bar's ends. Back spans 25
    // to 175 and restart 190 to 340, so a bar 1080 wide keeps 400 units free in the middle. The
    // level name (330), the plate (390) and the skip button (240) have to fit in there.
    view->backButton = RoundButton(s, bar, "back", Vec2{0, 0.5f}, Vec2{100, 0}, 150, kTeal, "back");
    view->restartButton =
        RoundButton(s, bar, "restart", Vec2{0, 0.5f}, Vec2{265, 0}, 150, kTeal, "restart");
    view->settingsButton =
        RoundButton(s, bar, "settings", Vec2{1, 0.5f}, Vec2{-265, 0}, 150, kGreen, "settings");
    view->solutionButton = HintButton(s, bar, ui);
    view->levelLabel = Title(s, bar, "", 58, kCream, Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{330, 110});
    ViewScript::Wire(view->backButton, [view] { view->BackButtonTapped(); });
    // The view's own two calls run even when there is no PlayFront; only the last one depends on
    // it.
    ViewScript::Wire(view->restartButton, [view] {
        view->NoteRestart();
        view->Restart();
        if (PlayFront* play = Play()) play->RestartButtonTapped();
    });
    ViewScript::Wire(view->settingsButton, [view] { view->SettingsButtonTapped(); });
    ViewScript::Wire(view->solutionButton, [] {
        if (PlayFront* play = Play()) play->HintButtonTapped();
    });

    // The level plate takes the level name's place in the top bar while it shows, so that it
    // never covers the field.
    GameObject* plate = Node(s, "Level Plate", bar, Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{390, 124});
    Panel(s, plate, 62)->raycastTarget = false;
    plate->AddComponent<engine::CanvasGroup>();
    auto* plateScript = plate->AddComponent<LevelPlateScript>();
    plateScript->levelLabel =
        Title(s, plate, "", 66, kOrange, Vec2{0.5f, 0.5f}, Vec2{0, 4}, Vec2{360, 104});
    view->levelPlate = plateScript;

    // The skip button slides down into the level name's place in the top bar, in front of the
    // plate: anywhere below the bar it would cover a ball or the hint's path on some level.
    GameObject* slot = Node(s, "Skip Slot", bar, Vec2{0.5f, 1}, Vec2{0, 0}, Vec2{240, 10});
    engine::Button* skip = PillButton(s, slot, "skip", Vec2{0.5f, 1}, Vec2{}, Vec2{240, 124},
                                      kOrange, "", L("SKIP"), 52);
    // The caption is localized, so its length varies. It may shrink from 52 down to 24 to stay
    // inside a button that is only 240 wide.
    if (engine::Text* caption = CaptionOf(skip)) {
        caption->bestFit = true;
        caption->minSize = 24;
    }
    // With the anchor and the pivot both at the top, the anchored y is the distance of the
    // button's upper edge from the slot's top. SkipButton's constants count on this: shownY of -38
    // puts the 124 high button 38 to 162 below that line, and hiddenY of 160 leaves its lower edge
    // 36 above it.
    skip->gameObject()->GetComponent<engine::RectTransform>()->pivot = Vec2{0.5f, 1};
    skip->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* skipScript = skip->gameObject()->AddComponent<SkipButton>();
    // The group must be on the object before it is fetched here. SkipButton fades through it and
    // treats it as optional.
    skipScript->group = skip->gameObject()->GetComponent<engine::CanvasGroup>();
    view->skipButton = skipScript;
    ViewScript::Wire(skip, [view] {
        // A swipe that ends on the button has already sent it away: that is no tap.
        if (!view->skipButton->isShowing) return;
        view->SkipButtonTapped();
        if (PlayFront* play = Play()) play->SkipLevel();
    });
}

// The widgets come from StageScreen, which needs the body's transform and so is built after it.
// The view only copies the screen's pointers. The close button is not wired here: closing arrives
// through onClose and ends in HomeButtonTapped, the same call the back key makes when the screen
// has no step back of its own.
void BuildStageView(engine::Scene& s, GameObject* safe) {
    GameObject* c = nullptr;
    auto* view = ViewHolder<StageView>(s, "Stage View", safe, &c);
    view->body = Fill(s, "Stage Body", c);
    view->screen = StageScreen::Build(view->body->transform());
    view->stagePicker = view->screen->stagePicker;
    view->layout = view->screen->layout;
    view->backButton = view->screen->closeButton;
    view->screen->onClose = [view] { view->HomeButtonTapped(); };
}

// Makes the same holder and content pair as ViewHolder, by hand. `play` may be null, and then the
// view has no music source.
void BuildLevelCompleteView(engine::Scene& s, GameObject* safe, PlayFront* play) {
    GameObject* holder = Fill(s, "Level Complete View", safe);
    GameObject* c = Fill(s, "Level Complete Content", holder);
    auto* view = holder->AddComponent<LevelCompleteView>();
    view->container = c;
    Veil(s, c, 0.3f);
    GameObject* panel = Node(s, "Panel", c, Vec2{0.5f, 0.5f}, Vec2{0, 40},
                             Vec2{900, LevelCompleteView::kPanelHeight});
    Panel(s, panel, 80);
    // The group sits on the content and not on the panel, so one opacity covers the veil and the
    // panel together.
    view->group = c->AddComponent<engine::CanvasGroup>();
    view->topImage = Icon(s, panel, "star", Vec2{0.5f, 1}, Vec2{0, 10}, 230, kStarGold);
    Title(s, panel, L("LEVEL COMPLETE"), 84, kOrange, Vec2{0.5f, 1}, Vec2{0, -190}, Vec2{820, 120});
    view->levelText = Label(s, panel, "", 60, kInk, Vec2{0.5f, 1}, Vec2{0, -300}, Vec2{700, 90});
    view->levelText->shadow = false;
    // The stage block sits over the buttons' row, in the room the panel grows by for it.
    view->stageObject = Node(s, "Stage", panel, Vec2{0.5f, 0}, Vec2{0, 330}, Vec2{800, 150});
    // In the 800 wide block the title spans 10 to 490 and the button 505 to 795, so a long stage
    // name has to wrap instead of running under the button.
    view->stageTitle =
        Label(s, view->stageObject, "", 46, kTeal, Vec2{0, 0.5f}, Vec2{250, 0}, Vec2{480, 140});
    view->stageTitle->wrap = true;
    view->stageTitle->shadow = false;
    view->stageButton = PillButton(s, view->stageObject, "stage", Vec2{1, 0.5f}, Vec2{-150, 0},
                                   Vec2{290, 120}, kTeal, "stages", L("GO THERE"), 44);
    ViewScript::Wire(view->stageButton, [view] { view->GoToOfferedStage(); });
    view->stageObject->SetActive(false);
    view->homeButton =
        RoundButton(s, panel, "home", Vec2{0.5f, 0}, Vec2{-300, 150}, 170, kTeal, "home");
    view->restartButton =
        RoundButton(s, panel, "restart", Vec2{0.5f, 0}, Vec2{-110, 150}, 170, kTeal, "restart");
    view->continueButton = PillButton(s, panel, "continue", Vec2{0.5f, 0}, Vec2{180, 150},
                                      Vec2{440, 170}, kOrange, "play", L("CONTINUE"), 58);
    ViewScript::Wire(view->homeButton, [view] { view->HomeButtonTapped(); });
    ViewScript::Wire(view->restartButton, [] {
        if (PlayFront* play = Play()) play->RestartButtonTapped();
    });
    ViewScript::Wire(view->continueButton, [] {
        if (UIManager* ui = UIManager::instance.Need()) ui->NextLevelTapped();
    });
    // The rating stars, kept switched off.
    GameObject* rating = Node(s, "Rating", panel, Vec2{0.5f, 0.5f}, Vec2{0, -20}, Vec2{700, 140});
    auto* request = rating->AddComponent<LevelRatingRequest>();
    request->image0 = IconArt::Get("star_empty");
    request->image1 = IconArt::Get("star");
    // The stars stand 136 apart around the middle, at -272, -136, 0, 136 and 272, and being 132
    // wide they leave gaps of 4. The handler captures k by value, because the loop variable is
    // gone by the time of a tap, and passes on a rating of 1 to 5.
    for (int k = 0; k < 5; ++k) {
        GameObject* star = Node(s, "star" + std::to_string(k + 1), rating, Vec2{0.5f, 0.5f},
                                Vec2{(k - 2) * 136.0f, 0}, Vec2{132, 132});
        auto* img = star->AddComponent<engine::Image>();
        img->sprite = request->image0;
        img->color = kStarGold;
        request->stars[k] = star->AddComponent<engine::Button>();
        request->stars[k]->onClick.AddListener([request, k] { request->DidTapStarButton(k + 1); });
    }
    view->levelRatingRequest = request;
    rating->SetActive(false);
    // The sound source is on the holder, outside the content, so hiding the content does not
    // switch off the object that plays it.
    view->completeSound = holder->AddComponent<engine::AudioSource>();
    view->completeSound->clip = Assets::Clip("level_complete");
    view->musicSource = play ? play->music() : nullptr;
}

// Makes one switch of the settings panel and writes its icon and caption into the view's fields
// through the two out parameters. `name` is both the button's name and the start of its icon's
// name, so "sound" gives "sound_on". The row looks switched on and has no caption until
// SettingsView::Start draws the real state.
engine::Button* SwitchRow(engine::Scene& s, GameObject* panel, const std::string& name, float y,
                          Color color, engine::Image** icon, engine::Text** label) {
    engine::Button* b = PillButton(s, panel, name, Vec2{0.5f, 1}, Vec2{0, y}, Vec2{680, 150}, color,
                                   name + "_on", "", 58);
    *icon = IconOf(b);
    *label = CaptionOf(b);
    return b;
}

void BuildSettingsView(engine::Scene& s, GameObject* safe, PlayFront* play) {
    GameObject* c = nullptr;
    auto* view = ViewHolder<SettingsView>(s, "Settings View", safe, &c);
    Veil(s, c, 0.45f);
    // Rows hang from the panel's top, 180 apart, so they keep their distance from it when
    // SettingsView::Show changes the height. The symbols row ends 895 below the top, which fits
    // the short panel of 1010; the administrator row ends at 1070 and needs the full 1180.
    GameObject* panel = Node(s, "Panel", c, Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{820, 1180});
    Panel(s, panel, 80);
    view->panel = panel->GetComponent<engine::RectTransform>();
    Title(s, panel, L("SETTINGS"), 84, kOrange, Vec2{0.5f, 1}, Vec2{0, -110}, Vec2{560, 120});
    engine::Button* sound =
        SwitchRow(s, panel, "sound", -280, kTeal, &view->soundIcon, &view->soundLabel);
    engine::Button* music =
        SwitchRow(s, panel, "music", -460, kOrange, &view->musicIcon, &view->musicLabel);
    engine::Button* vibrate =
        SwitchRow(s, panel, "vibrate", -640, kGreen, &view->vibrateIcon, &view->vibrateLabel);
    engine::Button* symbols =
        SwitchRow(s, panel, "symbols", -820, kTeal, &view->symbolsIcon, &view->symbolsLabel);
    ViewScript::Wire(symbols, [view] { view->SymbolsButtonTapped(); });
    engine::Button* admin = PillButton(s, panel, "admin", Vec2{0.5f, 1}, Vec2{0, -1000},
                                       Vec2{680, 140}, kGrey, "admin", L("HAND OVERLAY"), 52);
    // Kept as an object and not as a button, because Show switches the whole row on or off.
    view->adminButton = admin->gameObject();
    engine::Button* close =
        RoundButton(s, panel, "back", Vec2{1, 1}, Vec2{-40, -40}, 140, kRed, "close");
    ViewScript::Wire(sound, [view] { view->SoundButtonTapped(); });
    ViewScript::Wire(music, [view] { view->MusicButtonTapped(); });
    ViewScript::Wire(vibrate, [view] { view->VibrateButtonTapped(); });
    ViewScript::Wire(admin, [view] { view->AdminButtonTapped(); });
    ViewScript::Wire(close, [view] { view->Close(); });
    view->musicSource = play ? play->music() : nullptr;
}

void BuildAlertView(engine::Scene& s, GameObject* safe) {
    GameObject* c = nullptr;
    auto* view = ViewHolder<AlertView>(s, "Alert View", safe, &c);
    Veil(s, c, 0.45f);
    GameObject* panel = Node(s, "Panel", c, Vec2{0.5f, 0.5f}, Vec2{}, Vec2{840, 620});
    Panel(s, panel, 70);
    view->title = Title(s, panel, "", 72, kOrange, Vec2{0.5f, 1}, Vec2{0, -100}, Vec2{760, 110});
    view->body = Label(s, panel, "", 48, kInk, Vec2{0.5f, 0.5f}, Vec2{0, 30}, Vec2{740, 220});
    view->body->wrap = true;
    view->body->shadow = false;
    // The buttons are 320 wide with centres 180 either side of the middle, which leaves 40 units
    // between them.
    view->okButton = PillButton(s, panel, "ok", Vec2{0.5f, 0}, Vec2{180, 130}, Vec2{320, 150},
                                kGreen, "check", L("OK"), 60);
    view->cancelButton = PillButton(s, panel, "cancel", Vec2{0.5f, 0}, Vec2{-180, 130},
                                    Vec2{320, 150}, kGrey, "close", L("CANCEL"), 60);
    view->okButtonText = CaptionOf(view->okButton);
    view->cancelButtonText = CaptionOf(view->cancelButton);
    ViewScript::Wire(view->okButton, [view] { view->OKButtonTapped(); });
    ViewScript::Wire(view->cancelButton, [view] { view->CancelButtonTapped(); });
}

// The toast has no view script: the UIManager holds its object and label directly. It ignores
// touches, so the game below stays playable while it shows, and it starts switched off.
void BuildToast(engine::Scene& s, GameObject* safe, UIManager& ui) {
    ui.toast = Node(s, "Toast", safe, Vec2{0.5f, 0.78f}, Vec2{}, Vec2{940, 140});
    auto* img = ui.toast->AddComponent<engine::Image>();
    img->color = Color{0.1f, 0.08f, 0.06f, 0.82f};
    img->cornerRadius = 70;
    img->raycastTarget = false;
    ui.toastLabel = Label(s, ui.toast, "", 50, kCream, Vec2{0.5f, 0.5f}, Vec2{}, Vec2{880, 120});
    ui.toastLabel->shadow = false;
    ui.toast->SetActive(false);
}

}  // namespace

void BuildScreens(engine::Scene& s, UIManager& ui) {
    GameObject* root = ui.gameObject();
    ui.canvas = root->AddComponent<engine::Canvas>();
    ui.canvasTransform = root->GetComponent<engine::RectTransform>();
    // A second RectTransform is added only if the object has none after the canvas was put on it.
    if (!ui.canvasTransform) ui.canvasTransform = root->AddComponent<engine::RectTransform>();
    ui.clickSource = root->AddComponent<engine::AudioSource>();
    ui.clickSource->clip = Assets::Clip("button");
    // Used only to give two panels their music source. If it is null here, those fields stay null,
    // while the tap handlers look PlayFront up again.
    PlayFront* play = PlayFront::instance.Need();

    // The title's widgets follow the level's objects in whole-canvas coordinates.
    BuildMainView(s, root);
    GameObject* column = Node(s, "Column", root, Vec2{0.5f, 0.5f}, Vec2{}, Vec2{1080, 1920});
    ui.column = column->GetComponent<engine::RectTransform>();
    GameObject* safe = Fill(s, "Safe Area", column);
    auto* zone = safe->AddComponent<SafeZone>();
    // Room for a status bar and a notch at the top and the home indicator at the bottom.
    zone->topMargin = 90;
    zone->bottomMargin = 40;
    // Siblings built later lie in front, as with the skip button and the level plate. The order
    // therefore matters: the settings panel covers the game, the alert covers the settings, and
    // the toast lies over them all.
    BuildGameView(s, safe, ui);
    BuildStageView(s, safe);
    BuildLevelCompleteView(s, safe, play);
    BuildSettingsView(s, safe, play);
    BuildIntroCardView(s, safe);
    EditorView::Build(s, safe);
    BuildAlertView(s, safe);
    BuildToast(s, safe, ui);
}
