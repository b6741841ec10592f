/*
 * Switches the game between its screens and passes taps, the back key and play events on to the
 * view or play object concerned. A change normally goes through StateDidChange_, which runs the
 * new state's entry function, then records the state and tells the listener. ReturnTo closes the
 * settings and goes round that path for a level in play, which must not start again. The current
 * state is static and shared, while backState remembers whether Back leads to the title or to the
 * stage screen. Update fits the layout, polls the back key and times the toast.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "ads/PublisherShell.h"
#include "ads/ShellSeams.h"
#include "ads/ToastView.h"
#include "data/LocalizationManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/GameSettings.h"
#include "ui/AlertView.h"
#include "ui/EditorView.h"
#include "ui/GameView.h"
#include "ui/IconArt.h"
#include "ui/IntroCardView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelPlateScript.h"
#include "ui/MainView.h"
#include "ui/PlayAidViews.h"
#include "ui/SettingsView.h"
#include "ui/SkipButton.h"
#include "ui/StageView.h"
#include "ui/StarCounterView.h"
#include "ui/UIArt.h"

using engine::Log;

// Static, so the entry functions and the static StateDidChange_ share one value; the manager that
// holds the instance slot resets it on Awake and on destruction.
GameState UIManager::state_ = GameState::loading;

namespace {
// Key codes of the back key: Escape on a keyboard, the phone's back button (SDL scancodes).
constexpr int kKeyEscape = 41;
constexpr int kKeyAcBack = 270;

template <typename V>
void HideView(const engine::Current<V>& slot) {
    if (V* v = slot) v->Hide();
}
}  // namespace

UIManager::~UIManager() {
    // A manager that did not get the slot leaves without touching the state that the active one
    // still uses.
    if (instance != this) return;
    instance.Release(this);
    ScreenHost::instance.Release(this);
    state_ = GameState::loading;
}

void UIManager::Awake() {
    // A second manager stops here, before it can reset the shared state to loading or take over
    // the host slot.
    if (!instance.Claim(this)) return;
    ScreenHost::instance.Claim(this);
    state_ = GameState::loading;
    backState = GameState::mainView;
    if (!canvasTransform) canvasTransform = gameObject()->GetComponent<engine::RectTransform>();
}

const char* UIManager::StateName(GameState s) {
    switch (s) {
        case GameState::loading:
            return "loading";
        case GameState::mainView:
            return "mainView";
        case GameState::stageView:
            return "stageView";
        case GameState::shopView:
            return "shopView";
        case GameState::settingsView:
            return "settingsView";
        case GameState::gameView:
            return "gameView";
        case GameState::levelCompletedView:
            return "levelCompletedView";
        case GameState::nextLevel:
            return "nextLevel";
        case GameState::stageError:
            return "stageError";
        case GameState::editorView:
            return "editorView";
    }
    return "?";
}

namespace {

// Each state's entry, from the state the screens are leaving (UIManager::state_): what shows,
// what hides, and what play does.
void EnterMainView(PlayFront* play, UIManager* ui) {
    HideView(EditorView::instance);
    // Also gives up a Create choice still open, so that it does not wait behind the title.
    if (EditorView::instance) EditorView::instance->DropCreateChoice();
    if (UIManager::state_ == GameState::levelCompletedView) {
        // Home after a solve goes on to the next level first, so that play resumes there; its
        // own change to the title finds the title current and does nothing.
        if (play) play->LevelUp();
        // Set ahead of the usual place in StateDidChange_, because the tap below may ask for the
        // title again and must meet the check for an unchanged state.
        UIManager::state_ = GameState::mainView;
        if (MainView::instance) MainView::instance->HomeButtonTapped();
    }
    if (MainView::instance) MainView::instance->Show();
    if (play) play->SetupMainMenu();
    HideView(StageView::instance);
    HideView(GameView::instance);
    HideView(SettingsView::instance);
    HideView(LevelCompleteView::instance);
    if (ui) ui->backState = GameState::mainView;
}

void EnterStageView(PlayFront* play, UIManager* ui) {
    // Back from the editor the title's level returns behind the stage screen.
    HideView(EditorView::instance);
    // state_ still holds the screen being left, since StateDidChange_ records the new one after
    // this function returns.
    if (UIManager::state_ == GameState::editorView && play) play->SetupMainMenu();
    if (play) play->PausePhysics();
    if (StageView::instance) StageView::instance->Show();
    // The title view is shown along with the stage screen, not hidden by it.
    if (MainView::instance) MainView::instance->Show();
    HideView(GameView::instance);
    // From here on Back leads to the stage screen, until the title is entered and sets it back.
    if (ui) ui->backState = GameState::stageView;
}

void EnterSettingsView(PlayFront* play) {
    if (play) play->PausePhysics();
    if (SettingsView::instance) {
        // Must be read now: once this function returns, state_ becomes settingsView and the screen
        // underneath would be lost.
        SettingsView::instance->underState = UIManager::state_;
        SettingsView::instance->Show();
    }
}

void EnterGameView(PlayFront* play, UIManager* ui) {
    if (play) {
        // Entering this state starts the level anew, which is why ReturnTo does not come through
        // here when the settings close over a level.
        play->StartLevel(play->level_id());
        play->ResumePhysics();
        // The level-complete panel stopped the tune; a new level brings it back.
        play->ResumeMusic();
    }
    HideView(MainView::instance);
    HideView(StageView::instance);
    HideView(LevelCompleteView::instance);
    HideView(EditorView::instance);
    if (GameView::instance) GameView::instance->Show();
    // Comes after StartLevel, so that the hint badge is worked out for the level just started.
    if (play && ui) ui->UpdateSolutions(play->solutions());
    if (GameView::instance && GameView::instance->solutionButton)
        GameView::instance->solutionButton->interactable = true;
    if (play && GameView::instance) {
        GameView::instance->NoteLevelEntered(play->level_id());
        if (GameView::instance->levelPlate) GameView::instance->levelPlate->Show(play->LevelName());
    }
}

void EnterEditorView(PlayFront* play) {
    if (play) play->PausePhysics();
    HideView(MainView::instance);
    HideView(StageView::instance);
    HideView(GameView::instance);
    HideView(LevelCompleteView::instance);
    if (EditorView::instance) EditorView::instance->Show();
}

void EnterLevelCompletedView() {
    // No hint can be asked for on a solved level. EnterGameView turns the button on again; closing
    // the settings over the finished level does not pass there, so it stays off.
    if (GameView::instance && GameView::instance->solutionButton)
        GameView::instance->solutionButton->interactable = false;
}

}  // namespace

void UIManager::StateDidChange_(GameState newState) {
    // Asking for the current state does nothing: no entry work, no log line and no callback.
    if (newState == state_) return;
    PlayFront* play = PlayFront::instance.Need();
    UIManager* ui = instance;
    switch (newState) {
        case GameState::mainView:
            EnterMainView(play, ui);
            break;
        case GameState::stageView:
            EnterStageView(play, ui);
            break;
        case GameState::shopView:
            if (play) play->PausePhysics();
            break;
        case GameState::settingsView:
            EnterSettingsView(play);
            break;
        case GameState::gameView:
            EnterGameView(play, ui);
            break;
        case GameState::editorView:
            EnterEditorView(play);
            break;
        case GameState::levelCompletedView:
            EnterLevelCompletedView();
            break;
        // The remaining states have no entry work, but they are still recorded and reported below.
        default:
            break;
    }
    // Recorded after the entry work, which needs the old value, and before the callback, so that a
    // listener reading state_ sees the new screen.
    state_ = newState;
    Log::InfoParts("screen state: ", StateName(newState));
    if (ui && ui->onStateChanged) ui->onStateChanged(newState);
}

void UIManager::ReturnTo(GameState under) {
    // A level under the settings is resumed where it was. Going through StateDidChange_ would
    // start it again, so the state, log line and callback are handled here by hand.
    if (under == GameState::gameView || under == GameState::levelCompletedView) {
        if (SettingsView::instance) SettingsView::instance->Hide();
        if (PlayFront* play = PlayFront::instance.Need()) play->ResumePhysics();
        state_ = under;
        Log::InfoParts("screen state: ", StateName(under));
        if (onStateChanged) onStateChanged(under);
        return;
    }
    if (SettingsView::instance) SettingsView::instance->Hide();
    if (under == GameState::stageView || under == GameState::mainView) {
        // Entering these again only shows what is already there; the stage screen pauses
        // the level behind it once more.
        const GameState target = under;
        // Makes sure the target differs from the current state, or StateDidChange_ would return at
        // once. It also keeps EnterMainView out of its branch for a solved level, which would move
        // play on.
        state_ = GameState::settingsView;
        StateDidChange_(target);
        return;
    }
    // Whatever else lay under the settings, the shop or the editor for instance, gives way to the
    // last title or stage screen.
    StateDidChange_(backState);
}

void UIManager::LevelCompleted(int level_id, bool firstTime) {
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return;
    const int total = play->GetNumberOfStageLevels();
    const int solved = play->GetNumberOfSolvedLevels();
    // Solving the furthest level reached opens the next one; replaying an earlier level leaves the
    // mark alone. The saturating add keeps the largest int from wrapping round to a negative
    // level.
    if (play->CurrentLevelPlay() == play->_MaxLevelCurrent()) {
        play->Set_MaxLevelCurrent(engine::SaturatingAdd(play->_MaxLevelCurrent(), 1));
        Analytics::LogEvent("Level", "Maxlevel", std::to_string(play->_MaxLevelCurrent()));
    }
    Log::InfoParts("LevelCompleted:", level_id, " firstTime:", firstTime ? "True" : "False");
    Log::InfoParts("solved ", solved, " of ", total);
    // The stage this solve opened, which the panel announces.
    const int nextStage = play->StageOpenedBySolve();
    if (LevelCompleteView::instance)
        LevelCompleteView::instance->Show(play->level_id(), nextStage, solved);
    // Both conditions are needed: with 50 of 50 solved, replaying one of them would otherwise
    // bring the message up again.
    if (solved == total && firstTime) AllLevelsSolved();
    StateDidChange_(GameState::levelCompletedView);
    // Started after the state change, because AutoContinue gives up unless the level-complete
    // state is current when its wait ends. Zero or less turns it off.
    if (autoContinueSeconds > 0) StartSequence("AutoContinue", AutoContinue(autoContinueSeconds));
}

engine::Sequence UIManager::AutoContinue(float seconds) {
    co_await engine::Seconds(seconds);
    // The player may have left the panel during the wait; going on then would skip a level behind
    // another screen.
    if (state_ != GameState::levelCompletedView) co_return;
    NextLevelTapped();
    // After the last level there is nothing to go on to: back to the title screen.
    if (state_ == GameState::levelCompletedView) StateDidChange_(GameState::mainView);
}

void UIManager::SetLostPrompt(LostLevelWatch::Prompt prompt) {
    if (LostPromptView::instance) LostPromptView::instance->SetPrompt(prompt);
}

// Chooses between three looks of the badge: a paid hint shows a tick and no text, a count of 0 or
// less shows the video icon beside a red "AD", and a count of 3 shows "3" with the icon hidden.
void UIManager::UpdateSolutions(int solutions) {
    // A hint already paid for on this level costs nothing: the badge shows a tick, not a price.
    const PlayFront* play = PlayFront::instance;
    const bool paid = play && play->HintPaidForThisLevel();
    if (IconVideoRW) {
        if (auto* icon = IconVideoRW->GetComponent<engine::Image>())
            icon->sprite = IconArt::Get(paid ? "check" : "video");
        // The tick stands alone in the badge; the video icon stands beside "AD".
        if (auto* r = IconVideoRW->GetComponent<engine::RectTransform>()) {
            // Both anchors move together, so the icon keeps its own size: the tick sits at the
            // badge's centre, the video icon 18 units left of its left edge.
            r->anchorMin = r->anchorMax = paid ? engine::Vec2{0.5f, 0.5f} : engine::Vec2{0, 0.5f};
            r->anchoredPosition = paid ? engine::Vec2{} : engine::Vec2{-18, 0};
        }
    }
    if (paid) {
        if (IconVideoRW) IconVideoRW->SetActive(true);
        solutionsText.clear();
    } else if (solutions <= 0) {
        if (IconVideoRW) IconVideoRW->SetActive(true);
        solutionsTextRed = true;
        solutionsText = "AD";
        if (solutionsLabel) solutionsLabel->color = engine::Color{1, 0, 0, 1};
    } else {
        if (IconVideoRW) IconVideoRW->SetActive(false);
        solutionsText = std::to_string(solutions);
    }
    if (solutionsLabel) solutionsLabel->text = solutionsText;
    // Red figures on the red badge cannot be read: once they turn red the badge turns cream.
    if (solutionsLabel && solutionsTextRed)
        if (engine::Transform* badge = solutionsLabel->transform()->parent())
            if (auto* img = badge->gameObject()->GetComponent<engine::Image>())
                img->color = UIArt::kCream;
}

void UIManager::ShowToast(const std::string& text, float seconds) {
    toastText = text;
    // Kept as an end time, not a countdown: 2 seconds asked for at time 10 shows the text while
    // the time is below 12. A new toast replaces the text and the end time of the last.
    toastUntil = engine::Time::time() + seconds;
    // The publisher shell's toast stands in front of everything when it is there.
    if (ads::ToastView::instance)
        ads::ToastView::instance->Show(text, seconds);
    else
        Log::InfoParts("toast: ", text);
}

void UIManager::AllLevelsSolved() {
    ShowToast(LocalizationManager::GetLocalizedValue("You have completed all levels!",
                                                     std::string("You have completed all levels!")),
              2);
}

bool UIManager::IsSkipButtonShowing() const {
    return GameView::instance && GameView::instance->skipButton &&
           GameView::instance->skipButton->isShowing;
}

void UIManager::HideSkipButton() {
    if (GameView::instance && GameView::instance->skipButton)
        GameView::instance->skipButton->Hide();
}

void UIManager::HideLevelPlate(float duration) {
    if (GameView::instance && GameView::instance->levelPlate)
        GameView::instance->levelPlate->Hide(duration);
}

void UIManager::SetLevelEditorVisible(bool on) {
    if (levelEditorView) levelEditorView->SetActive(on);
}

void UIManager::NextLevelTapped() {
    // Requested before LevelUp, while the finished level is still the current one.
    InterstitialFront::Request();
    if (PlayFront* play = PlayFront::instance.Need()) play->LevelUp();
    if (IsSkipButtonShowing()) HideSkipButton();
}

// The panel is hidden here because entering the stage screen does not hide it.
void UIManager::BackButtonTapped() {
    Log::Info("Back button tapped");
    HideView(LevelCompleteView::instance);
    StateDidChange_(backState);
}

void UIManager::LevelCellTapped(int level_id) {
    Log::InfoParts("Level cell tapped:", level_id);
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return;
    play->EnterLevel(level_id);
    HideView(StageView::instance);
}

bool UIManager::CardHoldsTheField() const {
    return IntroCardView::instance && IntroCardView::instance->isShown();
}

void UIManager::StarTaken(engine::Vec3 world) {
    // Without a counter the star's flight is simply left out.
    if (StarCounterView* counter = StarCounterView::instance) counter->Fly(world);
}

// Offers the key to one handler, from the front layer to the back. The overlays are asked first
// whatever the state, because they can cover any screen; after them state_ decides.
void UIManager::BackKeyPressed() {
    // A publisher panel in front (advert, video, rating) takes the back key first.
    if (ads::BackKeyPressed()) return;
    if (AlertView::instance && AlertView::instance->isShown()) {
        AlertView::instance->BackKeyPressed();
    } else if (IntroCardView::instance && IntroCardView::instance->isShown()) {
        IntroCardView::instance->BackKeyPressed();
    } else if (SettingsView::instance && SettingsView::instance->isShown()) {
        SettingsView::instance->BackKeyPressed();
    } else if (state_ == GameState::editorView && EditorView::instance) {
        EditorView::instance->BackKeyPressed();
    } else if (state_ == GameState::levelCompletedView && LevelCompleteView::instance) {
        LevelCompleteView::instance->BackKeyPressed();
    } else if (state_ == GameState::stageView && EditorView::instance &&
               EditorView::instance->DropCreateChoice()) {
        // The Create chooser, or the choice of a level to copy, is given up first.
    } else if (state_ == GameState::stageView && StageView::instance) {
        StageView::instance->BackKeyPressed();
    } else if (state_ == GameState::gameView && GameView::instance) {
        GameView::instance->BackKeyPressed();
    } else if (state_ == GameState::mainView && MainView::instance) {
        MainView::instance->BackKeyPressed();
    } else if (state_ == GameState::shopView) {
        StateDidChange_(backState);
    }
}

void UIManager::PlayClick() {
    // The setting is read at each click, so turning sound off takes effect with the next tap.
    if (clickSource && GameSettings::soundOn) clickSource->Play();
}

float UIManager::CanvasMatchFor(int w, int h) {
    // Fit the width on screens narrower than the reference, the height on wider ones: the
    // reference then fits whole on every screen.
    if (w <= 0 || h <= 0) return 0;
    // The reference ratio is 0.5625. A 1080 by 2400 screen has 0.45 and fits the width (0); a 1200
    // by 1600 one has 0.75 and fits the height (1). The casts keep the division from dropping its
    // fraction.
    return static_cast<float>(w) / static_cast<float>(h) > 1080.0f / 1920.0f ? 1.0f : 0.0f;
}

void UIManager::ApplyLayout() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (canvas) canvas->matchWidthOrHeight = CanvasMatchFor(w, h);
    if (column && canvas) {
        const engine::Vec2 size = canvas->size();
        column->anchorMin = column->anchorMax = engine::Vec2{0.5f, 0.5f};
        // Keeps the column no wider than 9:16 of the canvas height: a canvas of 2560 by 1920 gets
        // a centred column 1080 wide, while one of 1080 by 2400 is filled across.
        column->sizeDelta = engine::Vec2{std::min(size.x, size.y * 9.0f / 16.0f), size.y};
        column->anchoredPosition = engine::Vec2{};
    }
}

void UIManager::Update() {
    if (instance != this) return;
    // Repeated each frame, so a resized or turned window is followed without a resize event.
    ApplyLayout();
    engine::Input& input = gameObject()->scene()->input();
    // Both keys going down in the same frame count as one press, so one screen is left and not
    // two.
    if (input.GetKeyDown(kKeyEscape) || input.GetKeyDown(kKeyAcBack)) BackKeyPressed();
    const bool toastOn = !toastText.empty() && engine::Time::time() < toastUntil;
    if (toast) {
        // This label stands in while there is no shell toast view; with one present it stays
        // hidden, so that the message does not appear twice.
        toast->SetActive(toastOn && !ads::ToastView::instance);
        if (toastOn && toastLabel) toastLabel->text = toastText;
    }
}
