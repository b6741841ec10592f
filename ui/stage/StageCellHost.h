#pragma once
// What a level cell needs of the stage screen: the cell of the player's current level is
// handed to it so that the screen can scroll that cell into sight. The stage view implements
// it; tests use a small fake.
#include "engine/core/Current.h"
class LevelCellButtonScript;

class StageCellHost {
  public:
    virtual ~StageCellHost() = default;
    static inline engine::Current<StageCellHost> instance;
    // Stores the cell to scroll to; the cell stays valid until its list is rebuilt.
    virtual void ScrollToCell(LevelCellButtonScript* levelButton) = 0;
};
