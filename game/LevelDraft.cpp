/*
 * Holds a level while it is being edited, together with its theme, its proof of being solvable and
 * its undo history. Each edit first settles the new value by snapping and clamping, then returns
 * early if nothing would change, and only then calls WillEdit and writes. WillEdit has to come
 * before the write, since it saves the state to go back to and drops the proof. Items are
 * addressed by kind and index, so a pick holds only until the lists change.
 */
#include "game/LevelDraft.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

float Snap(float v, float step) {
    return std::round(v / step) * step;
}

}  // namespace

LevelDraft::LevelDraft() : level_(NewLevel()) {}

LevelData LevelDraft::NewLevel() {
    return LevelData();
}

// Replaces the draft and empties both histories, so opening a level cannot be undone.
void LevelDraft::Open(const LevelData& level, int themeIndex, bool proven) {
    level_ = level;
    // Soil of any other size is replaced by the default field, so every cell of the grid has an
    // entry.
    if (level_.soilItems.size() != GameGlobals::soilColumns * GameGlobals::soilRows)
        level_.soilItems = LevelData::DefaultSoilItems();
    theme_ = themeIndex;
    // A proof counts only with a solution behind it, and an unproven level keeps none, so the flag
    // and the solution always agree.
    proven_ = proven && !level_.solution.IsEmpty();
    if (!proven_) level_.solution = Solution{};
    undo_.clear();
    redo_.clear();
}

// Adds no undo step, since the level itself stays the same. An empty solution withdraws the proof.
void LevelDraft::Prove(const Solution& solve) {
    level_.solution = solve;
    proven_ = !solve.IsEmpty();
}

// The proof comes back with the level, so undoing the edits made after a proof makes the draft
// proven again.
void LevelDraft::Restore(const State& s) {
    level_ = s.level;
    theme_ = s.theme;
    proven_ = s.proven;
}

void LevelDraft::WillEdit() {
    // Outside a gesture each edit saves a state; inside one only the first does. A drag of thirty
    // moves is thus undone in one step.
    if (!inGesture_ || !gestureRecorded_) {
        undo_.push_back(Snapshot());
        // Beyond kUndoSteps the oldest state is dropped. A new edit also empties redo, whose
        // states no longer follow from the level.
        if (undo_.size() > static_cast<size_t>(kUndoSteps)) undo_.erase(undo_.begin());
        redo_.clear();
        gestureRecorded_ = inGesture_;
    }
    // Done for every edit, also the later ones of a gesture. The state saved above still carries
    // the old proof.
    proven_ = false;
    level_.solution = Solution{};
}

void LevelDraft::BeginGesture() {
    inGesture_ = true;
    gestureRecorded_ = false;
}

void LevelDraft::EndGesture() {
    inGesture_ = false;
    gestureRecorded_ = false;
}

bool LevelDraft::Undo() {
    if (undo_.empty()) return false;
    // The current state must be saved before Restore overwrites it, or Redo would have nothing to
    // return to.
    redo_.push_back(Snapshot());
    Restore(undo_.back());
    undo_.pop_back();
    return true;
}

bool LevelDraft::Redo() {
    if (redo_.empty()) return false;
    // Needs no limit of its own: undo and redo only pass states between the two lists, so their
    // total does not grow.
    undo_.push_back(Snapshot());
    Restore(redo_.back());
    redo_.pop_back();
    return true;
}

// Snaps first and clamps second, so a point at the border may end up off the grid but never
// outside the limits.
Vec2 LevelDraft::Free(Vec2 p) const {
    if (snapping) p = Vec2{Snap(p.x, kGrid), Snap(p.y, kGrid)};
    const float top = std::min(LevelRules::maxY, coveredAbove);
    const float bottom = std::max(LevelRules::minY, coveredBelow);
    // If the covered areas leave no room, for example bottom 12 and top 8, the upper bound is
    // raised to 12 and y becomes 12. std::clamp requires its lower bound not to exceed the upper
    // one.
    return Vec2{std::clamp(p.x, LevelRules::minX, LevelRules::maxX),
                std::clamp(p.y, bottom, std::max(bottom, top))};
}

float LevelDraft::SnapAngle(float degrees) const {
    // Whole turns are folded away so that the range check never refuses a handle.
    degrees = std::remainder(degrees, 360.0f);
    // After the folding, 370 has become 10 and 270 has become -90.
    return snapping ? Snap(degrees, kAngleStep) : degrees;
}

// Returns a pick for the new item, or nothing when the limit is reached or the kind may not be
// placed. These refusals come before WillEdit, so they cost neither an undo step nor the proof.
std::optional<LevelDraft::Pick> LevelDraft::Place(const Item& item, Vec2 p) {
    p = Free(p);
    if (item.ball) {
        if (level_.ballItems.size() >= static_cast<size_t>(LevelRules::maxBalls)) return {};
        WillEdit();
        BallItem ball;
        ball.ballColor = item.color;
        ball.startPos = p;
        // The basket goes below the ball and through the same limits, so near the bottom the drop
        // is shorter than kBasketDrop.
        ball.basketPos = Free(Vec2{p.x, p.y - kBasketDrop});
        level_.ballItems.push_back(ball);
        return Pick{PickKind::Ball, static_cast<int>(level_.ballItems.size()) - 1};
    }
    const LevelRules::Kind kind = LevelRules::KindOf(item.type);
    if (!kind.placeable || level_.obstacles.size() >= static_cast<size_t>(LevelRules::maxObstacles))
        return {};
    WillEdit();
    Obstacle o;
    o.type = item.type;
    o.pos = p;
    // New obstacles start at length 6 and radius 3, fitted to the kind's range: a maximum length
    // of 4 gives 4. A measure that does not stretch keeps the Obstacle default.
    if (kind.length.Stretches()) o.length = std::clamp(6.0f, kind.length.min, kind.length.max);
    if (kind.radius.Stretches()) o.radius = std::clamp(3.0f, kind.radius.min, kind.radius.max);
    level_.obstacles.push_back(o);
    return Pick{PickKind::Obstacle, static_cast<int>(level_.obstacles.size()) - 1};
}

// A ball and its basket share one index into ballItems. The sign is tested before the cast, which
// would turn -1 into a huge number.
bool LevelDraft::Exists(Pick pick) const {
    const size_t n =
        pick.kind == PickKind::Obstacle ? level_.obstacles.size() : level_.ballItems.size();
    return pick.index >= 0 && static_cast<size_t>(pick.index) < n;
}

Vec2 LevelDraft::PositionOf(Pick pick) const {
    if (!Exists(pick)) return {};
    switch (pick.kind) {
        case PickKind::Ball:
            return level_.ballItems[pick.index].startPos;
        case PickKind::Basket:
            return level_.ballItems[pick.index].basketPos;
        case PickKind::Obstacle:
            return level_.obstacles[pick.index].pos;
    }
    return {};
}

bool LevelDraft::Move(Pick pick, Vec2 p) {
    if (!Exists(pick)) return false;
    p = Free(p);
    // Compared after snapping, so a finger moving within one grid step makes no edit.
    if (p == PositionOf(pick)) return false;
    WillEdit();
    switch (pick.kind) {
        case PickKind::Ball:
            level_.ballItems[pick.index].startPos = p;
            break;
        case PickKind::Basket:
            level_.ballItems[pick.index].basketPos = p;
            break;
        case PickKind::Obstacle:
            level_.obstacles[pick.index].pos = p;
            break;
    }
    return true;
}

bool LevelDraft::Rotate(Pick pick, float degrees) {
    if (pick.kind != PickKind::Obstacle || !Exists(pick)) return false;
    const float r = SnapAngle(degrees);
    if (r == level_.obstacles[pick.index].rotation) return false;
    WillEdit();
    level_.obstacles[pick.index].rotation = r;
    return true;
}

bool LevelDraft::Stretch(Pick pick, float length, float radius) {
    if (pick.kind != PickKind::Obstacle || !Exists(pick)) return false;
    Obstacle& o = level_.obstacles[pick.index];
    const LevelRules::Kind kind = LevelRules::KindOf(o.type);
    if (snapping) {
        length = Snap(length, kGrid);
        radius = Snap(radius, kGrid);
    }
    // Clamped after snapping, so the kind's range wins over the grid. A measure that does not
    // stretch ignores the request and keeps its value.
    const float l =
        kind.length.Stretches() ? std::clamp(length, kind.length.min, kind.length.max) : o.length;
    const float r =
        kind.radius.Stretches() ? std::clamp(radius, kind.radius.min, kind.radius.max) : o.radius;
    if (l == o.length && r == o.radius) return false;
    WillEdit();
    o.length = l;
    o.radius = r;
    return true;
}

// Removing either a ball or its basket removes both. Later items move down by one, so after index
// 1 is removed, a pick of index 2 means what was index 3.
bool LevelDraft::Remove(Pick pick) {
    if (!Exists(pick)) return false;
    WillEdit();
    if (pick.kind == PickKind::Obstacle)
        level_.obstacles.erase(level_.obstacles.begin() + pick.index);
    else
        level_.ballItems.erase(level_.ballItems.begin() + pick.index);
    return true;
}

bool LevelDraft::PaintSoil(Vec2 p, bool filled) {
    // Tested before the casts below, which cut toward zero and would take x = -0.3 for column 0.
    if (p.x < 0 || p.y < 0 || p.x >= GameGlobals::fieldWidth || p.y >= GameGlobals::fieldHeight)
        return false;
    const int c = static_cast<int>(p.x / GameGlobals::cellWidth);
    const int r = static_cast<int>(p.y / GameGlobals::cellHeight);
    const size_t i = static_cast<size_t>(LevelData::SoilIndex(c, r));
    // Painting a cell with what it already holds is no edit, so a stroke over filled soil leaves
    // the history and proof alone.
    if (i >= level_.soilItems.size() || level_.soilItems[i] == filled) return false;
    WillEdit();
    level_.soilItems[i] = filled;
    return true;
}

bool LevelDraft::FillAll(bool filled) {
    const bool same = std::all_of(level_.soilItems.begin(), level_.soilItems.end(),
                                  [&](bool b) { return b == filled; });
    if (same) return false;
    WillEdit();
    level_.soilItems.assign(level_.soilItems.size(), filled);
    return true;
}

bool LevelDraft::SetTheme(int themeIndex, int themeCount) {
    if (themeCount <= 0) return false;
    // Wraps both ways: with 5 themes, 5 becomes 0 and -1 becomes 4. The added count is needed
    // because % keeps the sign of a negative index.
    themeIndex = ((themeIndex % themeCount) + themeCount) % themeCount;
    if (themeIndex == theme_) return false;
    WillEdit();
    theme_ = themeIndex;
    return true;
}

// Returns the item nearest to p within kPickRadius, or nothing.
std::optional<LevelDraft::Pick> LevelDraft::PickAt(Vec2 p) const {
    std::optional<Pick> best;
    float bestDistance = kPickRadius;
    auto consider = [&](Pick pick, Vec2 at, float reach) {
        const float d = (at - p).Length() - reach;
        // On equal distances the later candidate wins: a basket over its own ball, and an obstacle
        // over both.
        if (d <= bestDistance) {
            bestDistance = d;
            best = pick;
        }
    };
    for (size_t i = 0; i < level_.ballItems.size(); ++i) {
        consider(Pick{PickKind::Ball, static_cast<int>(i)}, level_.ballItems[i].startPos, 0);
        consider(Pick{PickKind::Basket, static_cast<int>(i)}, level_.ballItems[i].basketPos, 0);
    }
    for (size_t i = 0; i < level_.obstacles.size(); ++i) {
        const Obstacle& o = level_.obstacles[i];
        // A long wall is picked anywhere along its length, not only at its middle.
        const float rad = o.rotation * 3.14159265f / 180.0f;
        const Vec2 axis{std::cos(rad), std::sin(rad)};
        const LevelRules::Kind kind = LevelRules::KindOf(o.type);
        const float half = kind.length.Stretches() ? o.length / 2 : 0;
        // Projects p onto the wall's axis and stops at its ends. For a wall of length 6 at (10, 5)
        // without rotation, p = (15, 6) projects to 5, is cut to 3, and is measured from (13, 5).
        // Where the length does not stretch, half is 0 and the middle is used.
        const float along =
            std::clamp((p - o.pos).x * axis.x + (p - o.pos).y * axis.y, -half, half);
        consider(Pick{PickKind::Obstacle, static_cast<int>(i)}, o.pos + axis * along, 0);
    }
    return best;
}
