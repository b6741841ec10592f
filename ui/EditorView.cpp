// Index: opening and closing, the field's rebuild, touches on the field (placing, moving,
// handles, the sand brush), the commands of the bars, the test play and the check, handles.
#include "ui/EditorView.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/FileWrite.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/InputHelper.h"
#include "game/PlayFront.h"
#include "records/ShareCode.h"
#include "ui/IconArt.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"

using engine::Log;
using engine::Vec2;

namespace {

// 180 divided by pi. Obstacle rotations are in degrees, while the cos, sin and atan2 calls below
// work in radians.
constexpr float kDegPerRad = 57.29578f;
// Screen pixels a finger may miss a handle by, at the reference scale.
constexpr float kHandleReach = 80.0f;

// Looked up anew at each use, and null when there is no play.
PlayFront* Play() {
    return PlayFront::instance;
}

// The English text is both the key and the fallback, so a missing translation shows the English
// words. Changing such a text in the code also changes the key it is looked up by.
std::string T(const char* key) {
    return LocalizationManager::GetLocalizedValue(key, std::string(key));
}

// The unit vector along a thing turned by that angle: 0 degrees gives (1, 0) and 90 gives (0, 1),
// so angles grow counterclockwise with y up.
Vec2 Axis(float degrees) {
    const float r = degrees / kDegPerRad;
    return Vec2{std::cos(r), std::sin(r)};
}

// The creator id of this player: made once, kept in the preferences.
int CreatorId() {
    engine::Preferences& prefs = engine::Preferences::Shared();
    int id = prefs.GetInt("creator_id", 0);
    if (id > 0) return id;
    std::random_device seed;
    // The mask keeps 30 bits, so the number fits an int and is never negative. The | 1 rules out
    // 0, which would read as "no id yet" at the next call and make a new one.
    id = static_cast<int>(seed() & 0x3fffffff) | 1;
    prefs.SetInt("creator_id", id);
    return id;
}

}  // namespace

// Gives up the instance claimed in Awake, so that it does not go on naming a destroyed view.
EditorView::~EditorView() {
    instance.Release(this);
}

void EditorView::Awake() {
    ViewScript::Awake();
    instance.Claim(this);
}

// ---- opening and closing ----

void EditorView::OpenEditor(int level_id) {
    // Ids of 0 or less open a fresh level, others load an existing one. Opening by any route also
    // ends a pending pick of a level to copy.
    pickingCopy = false;
    if (chooser) chooser->SetActive(false);
    PlayFront* play = Play();
    if (!play) return;
    LevelData level = level_id > 0 ? play->GetLevelDataForID(level_id) : LevelDraft::NewLevel();
    int theme = 0;
    bool proven = false;
    // 0 means that the draft has no stored level yet, so the first SaveDraft makes a new one. It
    // becomes level_id only for a level of the player's own stage, and saving then overwrites that
    // level. Anything else opens as a copy and leaves its source alone.
    savedLevelId = 0;
    if (level_id > 0) {
        theme = play->ThemeOfLevel(level_id);
        if (const auto own = play->GetOwnLevel(level_id)) {
            proven = own->proven != 0;
            // A level of "My levels" is edited in place; an imported one is copied.
            if (play->GetStageIDforLevel(level_id) == LocalDB::kMyLevelsStage)
                savedLevelId = level_id;
        }
    }
    level.level_id = savedLevelId;
    // The proof counts only when the level is edited in place. A copy of an imported level starts
    // as not proven even if its record says proven, and has to be solved again before it can be
    // shared.
    draft.Open(level, theme, proven && savedLevelId != 0);
    selection.reset();
    armed.reset();
    changedSinceSave_ = false;
    Log::InfoParts("editor opened on level ", level_id);
    UIManager::StateDidChange_(GameState::editorView);
    SetMode(Mode::Edit);
    Rebuild();
}

void EditorView::ShowCreateChooser() {
    pickingCopy = false;
    if (chooser) chooser->SetActive(true);
}

void EditorView::NewLevelTapped() {
    if (chooser) chooser->SetActive(false);
    OpenEditor(0);
}

// Only arms the choice. The level tapped next arrives through TakeCopyPick, which opens the editor
// on it.
void EditorView::CopyLevelTapped() {
    if (chooser) chooser->SetActive(false);
    pickingCopy = true;
    if (UIManager::instance) UIManager::instance->ShowToast(T("Tap the level to copy"), 2.5f);
}

bool EditorView::DropCreateChoice() {
    // Read before the two lines below clear both states. The result tells the caller whether there
    // was a choice to drop, so that one back press can be spent on it.
    const bool shown = (chooser && chooser->activeSelf()) || pickingCopy;
    if (chooser) chooser->SetActive(false);
    pickingCopy = false;
    return shown;
}

// Works once per tap on the copy button. False means that no copy was being picked and the caller
// should treat the tap on the level as usual.
bool EditorView::TakeCopyPick(int level_id) {
    if (!pickingCopy) return false;
    pickingCopy = false;
    OpenEditor(level_id);
    return true;
}

void EditorView::Show() {
    ViewScript::Show();
    Refresh();
}

void EditorView::Hide() {
    ViewScript::Hide();
    if (sharePanel) sharePanel->SetActive(false);
}

// During a test or a check this only steps back to editing, as the back key does. The two methods
// call each other without looping: BackKeyPressed comes here only in Edit mode, and this goes
// there only in the other modes.
void EditorView::CloseEditor() {
    if (mode_ != Mode::Edit) {
        BackKeyPressed();
        return;
    }
    SaveDraft();
    if (Play()) Play()->EndTrial();
    Hide();
    UIManager::StateDidChange_(GameState::stageView);
}

// Undoes one layer per press: first the open share panel, then the test or check, and the editor
// itself last.
void EditorView::BackKeyPressed() {
    if (sharePanel && sharePanel->activeSelf()) {
        sharePanel->SetActive(false);
        return;
    }
    switch (mode_) {
        case Mode::Edit:
            CloseEditor();
            break;
        case Mode::Test:
            StopTest();
            break;
        case Mode::Check:
            if (Play()) Play()->EndTrial();
            SetMode(Mode::Edit);
            // Neither result is wanted after a cancel, so both are dropped. The cancel callback is
            // moved out and runs last, when the mode is already Edit, so it may itself start
            // another CheckLevel without having its state overwritten here.
            checkAccepted_ = checkRefused_ = {};
            if (auto cancelled = std::move(checkCancelled_)) cancelled();
            break;
    }
}

void EditorView::SaveDraft() {
    PlayFront* play = Play();
    // An unchanged draft or one without balls is not stored, so leaving an empty new level adds
    // nothing to the player's levels.
    if (!play || !changedSinceSave_ || draft.level().ballItems.empty()) return;
    const int id = play->SaveOwnLevel(savedLevelId, LocalDB::kMyLevelsStage, CreatorId(),
                                      draft.level(), draft.themeIndex(), draft.proven());
    // Id 0 means the save failed. changedSinceSave_ stays true then, so the next call tries again.
    // After a success the id is kept, and later saves pass it on instead of asking for a new
    // level.
    if (id == 0) return;
    savedLevelId = id;
    changedSinceSave_ = false;
    Log::InfoParts("editor saved level ", id, draft.proven() ? " (proven)" : "");
}

// ---- the field ----

void EditorView::Rebuild() {
    // Shows the draft as a still field, from a copy that carries the stored id. The commands call
    // this at once, while touches only set dirty_ and leave it to Update, so several moves in one
    // frame cost one rebuild.
    PlayFront* play = Play();
    if (!play) return;
    LevelData level = draft.level();
    level.level_id = savedLevelId;
    play->BuildStill(level, draft.themeIndex());
    dirty_ = false;
}

void EditorView::Update() {
    if (instance != this || !isShown()) return;
    // During a test or a check the touches belong to the play, so only the labels and buttons are
    // kept up to date.
    if (mode_ != Mode::Edit) {
        Refresh();
        return;
    }
    // Comes before the touches, so that anything placed or moved in this frame is held to the
    // current edges of the bars.
    UpdateCoveredField();
    engine::Input& input = gameObject()->scene()->input();
    for (const engine::Touch& t : InputHelper::GetTouches()) {
        // One finger edits at a time, and fingerId_ is -1 when none does. A second finger's press
        // is skipped here, and its later moves fail the id test below.
        if (t.phase == engine::TouchPhase::Began && fingerId_ >= 0) continue;
        if (t.phase == engine::TouchPhase::Began) {
            pressedEntry_ = PaletteEntryAt(t.position);
            // A press on a widget is kept from the field unless a handle lies there. On a palette
            // entry the finger is still remembered, so that a drag can pull the thing out; on
            // other buttons it is left to the button.
            if (input.IsPointerOverWidget(t.fingerId) && HandleAt(t.position) == Handle::None) {
                if (pressedEntry_ >= 0) fingerId_ = t.fingerId;
                continue;
            }
        }
        if (t.fingerId != fingerId_ && t.phase != engine::TouchPhase::Began) continue;
        HandleEditTouch(t);
    }
    if (dirty_) Rebuild();
    Refresh();
}

void EditorView::HandleEditTouch(const engine::Touch& t) {
    const Vec2 world = Play()->ScreenToWorld(t.position);
    engine::Input& input = gameObject()->scene()->input();
    switch (t.phase) {
        case engine::TouchPhase::Began:
            fingerId_ = t.fingerId;
            TouchBegan(t.position, world);
            break;
        case engine::TouchPhase::Moved:
            // A drag that started on a palette entry places the thing once it leaves the bar.
            if (pressedEntry_ >= 0 && !moving_) {
                if (input.IsPointerOverWidget(t.fingerId)) break;
                const PaletteEntry& e = entries[pressedEntry_];
                // The sand tools cannot be dragged out. A tap arms them, and they work by touching
                // the field.
                if (e.tool != 0) break;
                // TouchBegan returned early for this press, so the gesture has not begun yet. It
                // has to start before Place, so that the placing belongs to it.
                draft.BeginGesture();
                selection = draft.Place(e.item, world);
                // With this cleared, the following moves of the same finger go to TouchMoved and
                // carry the new thing along.
                pressedEntry_ = -1;
                moving_ = placing_ = selection.has_value();
                grabOffset_ = Vec2{};
                dirty_ = true;
                changedSinceSave_ = true;
                break;
            }
            TouchMoved(world);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            // A cancelled touch ends like a lifted finger: what it moved or painted so far stays
            // in the draft.
            TouchEnded();
            break;
        default:
            break;
    }
}

// Tries the meanings of a press in a fixed order: a handle, the armed sand tool, a thing under the
// finger, placing the armed thing, and finally clearing the selection. Because picking comes
// before placing, a press on an existing thing moves it even while another is armed.
void EditorView::TouchBegan(Vec2 screen, Vec2 world) {
    if (pressedEntry_ >= 0) return;
    draft.BeginGesture();
    dragging_ = HandleAt(screen);
    if (dragging_ != Handle::None) return;
    const PaletteEntry* tool = armed ? &entries[*armed] : nullptr;
    if (tool && tool->tool != 0) {
        painting_ = true;
        paintFill_ = tool->tool == 1;
        dirty_ |= draft.PaintSoil(world, paintFill_);
        changedSinceSave_ |= dirty_;
        return;
    }
    if (const auto pick = draft.PickAt(world)) {
        selection = pick;
        moving_ = true;
        // Keeps the thing from jumping to the finger. Gripped at (9, 3) with its middle at (10,
        // 4), the offset is (1, 1); a finger moved to (12, 3) then puts it at (13, 4).
        grabOffset_ = draft.PositionOf(*pick) - world;
        return;
    }
    if (tool) {
        selection = draft.Place(tool->item, world);
        moving_ = placing_ = selection.has_value();
        grabOffset_ = Vec2{};
        dirty_ |= moving_;
        changedSinceSave_ |= moving_;
        return;
    }
    selection.reset();
}

void EditorView::TouchMoved(Vec2 world) {
    bool changed = false;
    if (painting_) {
        changed = draft.PaintSoil(world, paintFill_);
    } else if (selection && moving_) {
        // A ball and its basket share one index, which is how the basket is found below. It
        // follows only while the ball is being placed; later each of them moves alone.
        changed = draft.Move(*selection, world + grabOffset_);
        // A ball being placed keeps its new basket below it.
        if (changed && placing_ && selection->kind == LevelDraft::PickKind::Ball)
            draft.Move(LevelDraft::Pick{LevelDraft::PickKind::Basket, selection->index},
                       draft.PositionOf(*selection) - Vec2{0, LevelDraft::kBasketDrop});
    } else if (selection && dragging_ != Handle::None &&
               selection->kind == LevelDraft::PickKind::Obstacle && draft.Exists(*selection)) {
        const Obstacle& o = draft.level().obstacles[selection->index];
        const Vec2 d = world - o.pos;
        const Vec2 axis = Axis(o.rotation);
        // At rotation 0 the handle is straight above, where atan2 gives 90, so 90 is taken off. A
        // finger directly to the left gives 180 - 90 = 90 degrees. The results run from -270 to
        // 90.
        if (dragging_ == Handle::Rotate) {
            // The rotate handle sits across the axis, a quarter turn on.
            changed = draft.Rotate(*selection, std::atan2(d.y, d.x) * kDegPerRad - 90.0f);
        } else if (dragging_ == Handle::Length) {
            // The handle sits 2.5 past the end: the finger there keeps the length.
            const float along = d.x * axis.x + d.y * axis.y;
            // Undoes the position set in PlaceHandles. A length of 8 puts the handle at 4 + 2.5 =
            // 6.5 along the axis, and a finger there gives 2 * (6.5 - 2.5) = 8 again. With fabs,
            // dragging past the middle to the other end works too.
            changed = draft.Stretch(*selection, 2.0f * (std::fabs(along) - 2.5f), o.radius);
        } else {
            // The distance from the axis, on whichever side. A radius of 2 has its handle 4.5
            // away, and 4.5 - 2.5 gives 2 back.
            const float across = std::fabs(-d.x * axis.y + d.y * axis.x);
            changed = draft.Stretch(*selection, o.length, across - 2.5f);
        }
    }
    dirty_ |= changed;
    changedSinceSave_ |= changed;
}

void EditorView::TouchEnded() {
    // Also runs after a plain tap on a palette entry, so EndGesture can come without a
    // BeginGesture before it. The selection is kept, which leaves the handles on the thing just
    // moved.
    draft.EndGesture();
    fingerId_ = -1;
    dragging_ = Handle::None;
    moving_ = painting_ = placing_ = false;
    pressedEntry_ = -1;
}

int EditorView::PaletteEntryAt(Vec2 screen) const {
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* r = entries[i].button->gameObject()->GetComponent<engine::RectTransform>();
        // The pages lie on top of each other, so entries of hidden pages cover the same points.
        // Only the active one may answer, though the index counts the entries of all pages.
        if (r && entries[i].button->gameObject()->activeInHierarchy() &&
            r->ContainsScreenPoint(screen))
            return static_cast<int>(i);
    }
    return -1;
}

// The bars' edges on the screen in use, as heights of the field: nothing goes under them.
void EditorView::UpdateCoveredField() {
    PlayFront* play = Play();
    if (!play || !editBar || !palette) return;
    Vec2 bar[4], pal[4];
    editBar->GetComponent<engine::RectTransform>()->GetScreenCorners(bar);
    palette->GetComponent<engine::RectTransform>()->GetScreenCorners(pal);
    // A ball's room below the top bar, where the player's finger cannot reach a ball's start.
    constexpr float kMargin = 1.5f;
    // With the bar's edge at height 40 the limit is 38.5. Both limits are worked out again in each
    // frame of editing, so they follow a change of the screen size.
    draft.coveredAbove = play->ScreenToWorld(bar[0]).y - kMargin;
    draft.coveredBelow = play->ScreenToWorld(pal[3]).y;
}

// ---- commands ----

void EditorView::Arm(int entry) {
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
    // Tapping the armed entry again disarms it. When nothing is armed the comparison is false, so
    // the entry gets armed.
    armed = armed == entry ? std::optional<int>() : std::optional<int>(entry);
    Refresh();
}

// A page number outside the list would switch every page off. The armed entry stays armed when its
// page is hidden.
void EditorView::ShowPalettePage(int page) {
    palettePage = page;
    for (size_t k = 0; k < palettePages.size(); ++k)
        palettePages[k]->SetActive(static_cast<int>(k) == page);
}

void EditorView::NextPaletteTapped() {
    if (palettePages.empty()) return;
    // Goes round: with three pages, page 2 is followed by (2 + 1) % 3 = 0.
    ShowPalettePage((palettePage + 1) % static_cast<int>(palettePages.size()));
}

void EditorView::UndoTapped() {
    if (!draft.Undo()) return;
    // The selection is a kind and an index. After an undo or redo the same index can name another
    // thing or none, so it is dropped.
    selection.reset();
    changedSinceSave_ = true;
    Rebuild();
}

void EditorView::RedoTapped() {
    if (!draft.Redo()) return;
    selection.reset();
    changedSinceSave_ = true;
    Rebuild();
}

void EditorView::SnapTapped() {
    draft.snapping = !draft.snapping;
    Refresh();
}

void EditorView::ThemeTapped() {
    const int count = Play() ? static_cast<int>(Play()->themes().size()) : 0;
    if (!draft.SetTheme(draft.themeIndex() + 1, count)) return;
    changedSinceSave_ = true;
    Rebuild();
}

void EditorView::BinTapped() {
    // Remove needs the selection, so it is cleared only afterwards, when its index no longer names
    // the removed thing.
    if (!selection || !draft.Remove(*selection)) return;
    selection.reset();
    changedSinceSave_ = true;
    Rebuild();
}

void EditorView::FillTapped(bool filled) {
    if (!draft.FillAll(filled)) return;
    changedSinceSave_ = true;
    Rebuild();
}

void EditorView::TestTapped() {
    PlayFront* play = Play();
    if (!play) return;
    if (draft.level().ballItems.empty()) {
        if (UIManager::instance) UIManager::instance->ShowToast(T("Add a ball first"), 2);
        return;
    }
    // Gives the index of such a ball, or a negative number when there is none. The ball is
    // selected so that the ring shows the player which one the message means.
    if (const int ball = LevelRules::BallStartingInABasket(draft.level()); ball >= 0) {
        selection = LevelDraft::Pick{LevelDraft::PickKind::Ball, ball};
        if (UIManager::instance)
            UIManager::instance->ShowToast(T("Move the ball away from the basket first"), 2.5f);
        return;
    }
    // Saving first gives a new level its id, which then goes into the copy handed to the trial.
    SaveDraft();
    selection.reset();
    SetMode(Mode::Test);
    LevelData level = draft.level();
    level.level_id = savedLevelId;
    play->BeginTrial(level, draft.themeIndex(), PlayFront::TrialKind::RecordSolve,
                     [this](bool solved, const Solution& solve) { TestDone(solved, solve); });
}

void EditorView::TestDone(bool solved, const Solution& solve) {
    SetMode(Mode::Edit);
    if (solved) {
        // The order counts: SaveDraft stores the draft's proof and does nothing unless the change
        // flag is set, so both come before it. An unsolved test leaves the draft as it was, and
        // either way the still field is built again below.
        draft.Prove(solve);
        changedSinceSave_ = true;
        SaveDraft();
        if (UIManager::instance)
            UIManager::instance->ShowToast(T("Solved! Your level is proven and can be shared."), 3);
    }
    Rebuild();
}

void EditorView::StopTest() {
    if (Play()) Play()->EndTrial();
    SetMode(Mode::Edit);
    Rebuild();
}

void EditorView::ShareTapped() {
    if (!draft.proven()) {
        if (UIManager::instance)
            UIManager::instance->ShowToast(T("Solve your level in a test first"), 2.5f);
        return;
    }
    SaveDraft();
    SharedLevel shared;
    shared.level = draft.level();
    // The id only has meaning among this player's own levels, so the shared copy goes out with 0.
    shared.level.level_id = 0;
    shared.theme_index = draft.themeIndex();
    lastShareCode = ShareCode::Encode(shared);
    engine::Clipboard::SetText(lastShareCode);
    // On a desktop the code is a file as well, to send as it is.
    const std::string file =
        engine::Paths::WritableFile("level-" + std::to_string(savedLevelId) + ".code");
    std::string reason;
    // A failure here is only logged, because the code is already on the clipboard and sharing does
    // not depend on the file.
    if (!engine::WriteWholeFile(file, lastShareCode + "\n", &reason))
        Log::ErrorParts("could not write ", file, ": ", reason);
    Log::InfoParts("share code of level ", savedLevelId, ": ", lastShareCode.size(),
                   " characters, written to ", file);
    if (shareLabel) {
        // Only the label is cut: a code of 200 characters shows its first 180 and an ellipsis,
        // while lastShareCode keeps all of it for CopyTapped.
        constexpr size_t kShown = 180;
        shareLabel->text =
            lastShareCode.size() > kShown ? lastShareCode.substr(0, kShown) + "…" : lastShareCode;
    }
    if (sharePanel) sharePanel->SetActive(true);
}

void EditorView::CopyTapped() {
    engine::Clipboard::SetText(lastShareCode);
    if (UIManager::instance) UIManager::instance->ShowToast(T("Copied"), 1.5f);
}

// ---- the check of an imported level ----

void EditorView::CheckLevel(const LevelData& level, int themeIndex, std::function<void()> accepted,
                            std::function<void()> refused, std::function<void()> cancelled) {
    PlayFront* play = Play();
    if (!play) return;
    // Stored before the trial begins, so that they are in place whenever its result comes. A
    // finished replay calls accepted or refused, and BackKeyPressed calls cancelled; without a
    // play none of them is called.
    checkAccepted_ = std::move(accepted);
    checkRefused_ = std::move(refused);
    checkCancelled_ = std::move(cancelled);
    UIManager::StateDidChange_(GameState::editorView);
    SetMode(Mode::Check);
    play->BeginTrial(level, themeIndex, PlayFront::TrialKind::ReplayProof,
                     [this](bool solved, const Solution&) {
                         SetMode(Mode::Edit);
                         // Both are moved to locals after the mode is back to Edit and before
                         // either runs, so a callback can start the next check and store new ones.
                         auto accepted = std::move(checkAccepted_);
                         auto refused = std::move(checkRefused_);
                         if (solved && accepted) accepted();
                         if (!solved && refused) refused();
                     });
}

// ---- looks ----

void EditorView::SetMode(Mode m) {
    mode_ = m;
    // Lets go of the finger in progress. Its remaining moves no longer match fingerId_, so a drag
    // cannot go on into the next mode.
    fingerId_ = -1;
    dragging_ = Handle::None;
    moving_ = painting_ = false;
    if (editBar) editBar->SetActive(m == Mode::Edit);
    if (palette) palette->SetActive(m == Mode::Edit);
    if (testBar) testBar->SetActive(m == Mode::Test);
    if (checkBar) checkBar->SetActive(m == Mode::Check);
    if (sharePanel) sharePanel->SetActive(false);
    // A test or a check has to run, while the field under edit stands still.
    if (Play() && m != Mode::Edit) Play()->ResumePhysics();
    Refresh();
}

// Brings the widgets in line with the draft. It runs in each frame the view is shown as well as
// after commands, so it must change nothing in the draft. The null tests allow calls before the
// widgets are built.
void EditorView::Refresh() {
    if (statusLabel) statusLabel->text = draft.proven() ? T("Proven") : T("Not proven yet");
    if (testLabel) testLabel->text = T("Test: solve your level");
    if (snapIcon) snapIcon->sprite = IconArt::Get(draft.snapping ? "snap_on" : "snap_off");
    if (binButton) binButton->interactable = selection.has_value();
    if (undoButton) undoButton->interactable = draft.CanUndo();
    if (redoButton) redoButton->interactable = draft.CanRedo();
    // With nothing armed all entries are at 0.9. Once one is armed it goes to full strength and
    // the others fade to 0.45.
    for (size_t i = 0; i < entries.size(); ++i)
        if (auto* img = entries[i].button->gameObject()->GetComponent<engine::Image>())
            img->color.a = !armed ? 0.9f : *armed == static_cast<int>(i) ? 1.0f : 0.45f;
    PlaceHandles();
}

// Goes from the field to the screen, then into the handle layer's own coordinates. When show is
// false the point is ignored, which is why callers pass {}.
void EditorView::PlaceOnField(engine::RectTransform* r, Vec2 world, bool show) {
    if (!r) return;
    r->gameObject()->SetActive(show);
    if (!show || !Play() || !handleLayer) return;
    auto* layer = handleLayer->GetComponent<engine::RectTransform>();
    const Vec2 screen = Play()->WorldToScreen(world);
    r->anchoredPosition = layer->localToScreen().Inverse().Apply(screen);
}

void EditorView::PlaceHandles() {
    // Exists is asked before the index is used, so a selection that has lost its thing only hides
    // the handles.
    const bool on = mode_ == Mode::Edit && selection && draft.Exists(*selection);
    if (!on) {
        PlaceOnField(selectionRing, {}, false);
        PlaceOnField(rotateHandle, {}, false);
        PlaceOnField(lengthHandle, {}, false);
        PlaceOnField(radiusHandle, {}, false);
        return;
    }
    const Vec2 at = draft.PositionOf(*selection);
    PlaceOnField(selectionRing, at, true);
    // Balls and baskets can be moved but not turned or stretched, so they get the ring alone.
    if (selection->kind != LevelDraft::PickKind::Obstacle) {
        PlaceOnField(rotateHandle, {}, false);
        PlaceOnField(lengthHandle, {}, false);
        PlaceOnField(radiusHandle, {}, false);
        return;
    }
    const Obstacle& o = draft.level().obstacles[selection->index];
    const LevelRules::Kind kind = LevelRules::KindOf(o.type);
    const Vec2 axis = Axis(o.rotation);
    // The axis turned a quarter counterclockwise: (1, 0) becomes (0, 1).
    const Vec2 across{-axis.y, axis.x};
    const float half = kind.length.Stretches() ? o.length / 2 : 1.5f;
    // Just past the thing's end and side, so that neither hides what it changes.
    PlaceOnField(rotateHandle, at + across * 5.0f, true);
    // TouchMoved takes off the same 2.5 here and for the radius; changing it in one place only
    // would make the thing jump as soon as its handle is touched.
    PlaceOnField(lengthHandle, at + axis * (half + 2.5f), kind.length.Stretches());
    // Put on the side opposite the rotate handle, so that the two stay apart.
    PlaceOnField(radiusHandle, at - across * (o.radius + 2.5f), kind.radius.Stretches());
}

EditorView::Handle EditorView::HandleAt(Vec2 screen) const {
    // The reach grows with the canvas: at a scale of 1.5 it is 120 pixels. Without a canvas the
    // scale counts as 1.
    const float reach = kHandleReach * (UIManager::instance && UIManager::instance->canvas
                                            ? UIManager::instance->canvas->scaleFactor()
                                            : 1.0f);
    auto near = [&](engine::RectTransform* r) {
        // A hidden handle keeps its last position, so it must not answer.
        return r && r->gameObject()->activeSelf() &&
               (r->screenPosition() - screen).Length() < reach;
    };
    // When handles lie close together the first within reach wins, not the nearest: rotate, then
    // length, then radius.
    if (near(rotateHandle)) return Handle::Rotate;
    if (near(lengthHandle)) return Handle::Length;
    if (near(radiusHandle)) return Handle::Radius;
    return Handle::None;
}
