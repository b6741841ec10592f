#pragma once
// The level editor: the level built live in the field (paused, rebuilt after every edit), a
// bar of commands at the top, the palette at the bottom, handles on the selected thing, the
// test play that proves the level, the share panel, and the check an imported level goes
// through before it is kept.
//
// Buttons are named for scripted input: "editor_back", "undo", "redo", "snap", "theme", "bin",
// "test", "share"; palette "ball_green", "ball_yellow", "ball_blue", "wall", "peg", "box",
// "board" | "iron", "trapdoor", "bomb", "star", "cuthole", "spike" | "switch", "gate", "sand",
// "erase", "fill", "clear",
// one page at a time, and "palette_page" to turn to the next page;
// test bar "test_stop", "test_restart"; share panel "copy", "share_close"; check bar
// "check_cancel".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "game/LevelDraft.h"
#include "ui/ViewScript.h"

namespace engine {
class Button;
class Scene;
class Image;
class RectTransform;
class Text;
struct Touch;
}  // namespace engine

class EditorView : public ViewScript {
  public:
    static inline engine::Current<EditorView> instance;
    ~EditorView() override;
    // Builds the view with its bars, palette, handles and share panel under `parent` (the
    // safe area of the screens).
    static EditorView* Build(engine::Scene& s, engine::GameObject* parent);
    void Awake() override;

    enum class Mode { Edit, Test, Check };
    enum class Handle { None, Rotate, Length, Radius };

    // Opens the editor on a copy of level_id (0: a new level). A level of "My levels" is edited
    // in place; any other is copied into a new one of the player's.
    void OpenEditor(int level_id);
    // Plays `shared` (already read and checked as a record) by its proof; when it solves the
    // level, `accepted` runs with it, otherwise `refused`. The field shows the check.
    // `cancelled` runs instead when the player stops the check.
    void CheckLevel(const LevelData& level, int themeIndex, std::function<void()> accepted,
                    std::function<void()> refused, std::function<void()> cancelled);

    // The choice behind the stage screen's Create: a new level, or a copy of a level cell the
    // player taps next.
    void ShowCreateChooser();
    void NewLevelTapped();
    void CopyLevelTapped();
    // A level cell tapped while a copy is being chosen opens the editor on it: true then.
    bool TakeCopyPick(int level_id);
    // The chooser (or a copy being chosen) given up: the back key, leaving the stage screen.
    // True when there was one.
    bool DropCreateChoice();
    bool pickingCopy = false;
    engine::GameObject* chooser = nullptr;

    void Show() override;
    void Hide() override;
    void BackKeyPressed() override;
    void Update() override;

    Mode mode() const { return mode_; }
    LevelDraft draft;
    std::optional<LevelDraft::Pick> selection;
    int savedLevelId = 0;  // the "My levels" row the draft is kept in; 0 before the first save
    std::string lastShareCode;
    // The palette entry a tap on the field places (none: a tap selects).
    std::optional<int> armed;

    // ---- widgets, set when the screens are built ----
    engine::GameObject* editBar = nullptr;
    engine::GameObject* palette = nullptr;
    engine::GameObject* testBar = nullptr;
    engine::GameObject* checkBar = nullptr;
    engine::GameObject* sharePanel = nullptr;
    engine::GameObject* handleLayer = nullptr;
    engine::Text* statusLabel = nullptr;
    engine::Text* testLabel = nullptr;
    engine::Text* shareLabel = nullptr;
    engine::Image* snapIcon = nullptr;
    engine::Button* binButton = nullptr;
    engine::Button* undoButton = nullptr;
    engine::Button* redoButton = nullptr;
    engine::Button* shareButton = nullptr;
    engine::RectTransform* selectionRing = nullptr;
    engine::RectTransform* rotateHandle = nullptr;
    engine::RectTransform* lengthHandle = nullptr;
    engine::RectTransform* radiusHandle = nullptr;
    struct PaletteEntry {
        std::string name;
        LevelDraft::Item item;
        int tool = 0;  // 0 an item; 1 sand brush, 2 eraser
        engine::Button* button = nullptr;
    };
    std::vector<PaletteEntry> entries;
    std::vector<engine::GameObject*> palettePages;
    int palettePage = 0;
    void ShowPalettePage(int page);
    void NextPaletteTapped();

    // ---- commands (the buttons) ----
    void Arm(int entry);
    void UndoTapped();
    void RedoTapped();
    void SnapTapped();
    void ThemeTapped();
    void BinTapped();
    void FillTapped(bool filled);
    void TestTapped();
    void StopTest();
    void ShareTapped();
    void CopyTapped();
    void CloseEditor();

    // The field rebuilt from the draft and paused, as after every edit.
    void Rebuild();

  private:
    void SetMode(Mode m);
    void Refresh();
    void HandleEditTouch(const engine::Touch& t);
    void TouchBegan(engine::Vec2 screen, engine::Vec2 world);
    void TouchMoved(engine::Vec2 world);
    void TouchEnded();
    Handle HandleAt(engine::Vec2 screen) const;
    void PlaceHandles();
    void UpdateCoveredField();
    void PlaceOnField(engine::RectTransform* r, engine::Vec2 world, bool show);
    int PaletteEntryAt(engine::Vec2 screen) const;
    void SaveDraft();
    void TestDone(bool solved, const Solution& solve);

    Mode mode_ = Mode::Edit;
    bool dirty_ = false;  // an edit since the last rebuild
    bool changedSinceSave_ = false;
    int fingerId_ = -1;
    Handle dragging_ = Handle::None;
    bool moving_ = false;
    bool placing_ = false;  // the thing moved was placed by this gesture
    bool painting_ = false;
    bool paintFill_ = true;
    int pressedEntry_ = -1;  // a palette entry the finger went down on, for a drag onto the field
    engine::Vec2 grabOffset_;
    std::function<void()> checkAccepted_, checkRefused_, checkCancelled_;
};
