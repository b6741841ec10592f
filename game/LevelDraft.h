#pragma once
// The level being made in the editor, and every edit the editor can make to it: placing,
// moving, turning, stretching and removing things, painting the sand, the theme. Each edit
// keeps the level within LevelRules, snaps when snapping is on, can be undone and redone, and
// clears the proof: a level is proven only by a solve of exactly what is stored.
//
// Things are addressed by a Pick: a ball, a ball's basket, or an obstacle, by index.
#include <optional>
#include <vector>

#include "records/LevelData.h"
#include "records/LevelRules.h"

class LevelDraft {
  public:
    static constexpr int kUndoSteps = 64;
    static constexpr float kGrid = 0.5f;         // world units
    static constexpr float kAngleStep = 15;      // degrees
    static constexpr float kPickRadius = 2.5f;   // world units a finger may miss a thing by
    static constexpr float kBasketDrop = 30.0f;  // a new ball's basket sits this far below it

    enum class PickKind { Ball, Basket, Obstacle };
    struct Pick {
        PickKind kind = PickKind::Obstacle;
        int index = 0;
        bool operator==(const Pick&) const = default;
    };
    // What the palette places: a ball with its basket of a colour, or an obstacle kind.
    struct Item {
        bool ball = false;
        BallItem::BallColor color = BallItem::BallColor::Green;
        ObstacleType type = ObstacleType::Wall;
    };

    LevelDraft();
    // Starts over on `level` (a copy of a shipped or own level, or a new one): no history.
    void Open(const LevelData& level, int themeIndex, bool proven);

    const LevelData& level() const { return level_; }
    int themeIndex() const { return theme_; }
    bool proven() const { return proven_; }
    // Stores a solve of the level as it stands as its proof.
    void Prove(const Solution& solve);
    bool snapping = true;
    // The interface covers the field above coveredAbove and below coveredBelow (world
    // units) on the screen in use; nothing is placed there. The editor sets them from its bars.
    float coveredAbove = LevelRules::maxY;
    float coveredBelow = LevelRules::minY;

    // The new level's default: sand everywhere but the two top rows, nothing placed.
    static LevelData NewLevel();

    // ---- edits: each returns true when the level changed (and so can be undone) ----
    // Places the item at p (snapped and kept on the free field); a ball gets its basket below
    // it. The new thing is the result's pick.
    std::optional<Pick> Place(const Item& item, engine::Vec2 p);
    // Moves a thing to p (snapped, kept on the free field).
    bool Move(Pick pick, engine::Vec2 p);
    // Turns an obstacle to `degrees` (snapped to kAngleStep when snapping).
    bool Rotate(Pick pick, float degrees);
    // Sets an obstacle's length (and for a cut hole its radius), each kept in its kind's range.
    bool Stretch(Pick pick, float length, float radius);
    // Removes a thing; a ball goes with its basket and a basket with its ball.
    bool Remove(Pick pick);
    // Sand in the cell under p (filled true, empty false).
    bool PaintSoil(engine::Vec2 p, bool filled);
    bool FillAll(bool filled);
    bool SetTheme(int themeIndex, int themeCount);

    // ---- looking things up ----
    // The thing nearest p within kPickRadius; obstacles over baskets over balls when tied.
    std::optional<Pick> PickAt(engine::Vec2 p) const;
    bool Exists(Pick pick) const;
    engine::Vec2 PositionOf(Pick pick) const;

    // ---- history ----
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();
    // Call before a run of edits that should undo as one (a drag); the next edit records the
    // level as it was here, the rest of the run adds nothing.
    void BeginGesture();
    void EndGesture();

  private:
    struct State {
        LevelData level;
        int theme = 0;
        bool proven = false;
    };
    State Snapshot() const { return State{level_, theme_, proven_}; }
    void Restore(const State& s);
    // Records the level before an edit and clears the proof.
    void WillEdit();
    engine::Vec2 Free(engine::Vec2 p) const;
    float SnapAngle(float degrees) const;

    LevelData level_;
    int theme_ = 0;
    bool proven_ = false;
    std::vector<State> undo_;
    std::vector<State> redo_;
    bool inGesture_ = false;
    bool gestureRecorded_ = false;
};
