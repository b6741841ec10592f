#pragma once
// The level cell of the stage carousel. Its look comes from its running number against the
// highest running number reached (progress is linear over the whole game): below it solved,
// at it the one to play, above it locked, unless the database has unlocked or solved the
// level, which always shows. Cells grow in and shrink away in staggered timed sequences,
// 0.02 s apart per wait index.
#include "engine/core/Math.h"
#include "ui/stage/LevelCellButtonScript.h"

class LevelCellScript : public LevelCellButtonScript {
  public:
    engine::Color normalColor;  // not used by the cell's rules
    engine::Color solvedColor, skippedColor, lockedColor, currentColor;

    LevelCellScript();

    void Setup(int level_id, const std::string& title, bool unlocked, bool solved,
               engine::Color stageColor) override;
    // The same with the highest running number reached already read: a card sets up all its
    // cells with one read of it.
    void Setup(int level_id, const std::string& title, bool unlocked, bool solved,
               engine::Color stageColor, int reached);
    // The look is derived from _CurrentLevel against the highest running number reached, and
    // from what the database says of the level.
    void UpdateCell(bool unlocked, bool solved) override;
    void UpdateCell(bool unlocked, bool solved, int reached);
    void LevelCellButtonTapped() override;

    void Show(int waitIndex);
    void Hide(int waitIndex);
    void ShowNow();
    void HideNow();

    static constexpr float kStagger = 0.02f;  // seconds per wait index
    static constexpr float kGrowSeconds = 0.5f;
    static constexpr float kShrinkSeconds = 0.25f;
    static constexpr float kHiddenScale = 0.0001f;

  private:
    bool IsPlayersLevel() const;
    void SetScale(float s);
    engine::Sequence ScaleTo(float delay, float target, float duration);
};
