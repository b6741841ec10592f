#pragma once
// The player's score lives above the data layer; the game implements this and hands it to
// LocalDB::SetScoreKeeper so that a first-time solve can raise and store it.
class IScoreKeeper {
  public:
    virtual ~IScoreKeeper() = default;
    // Adds one first-time solve to the score, stores it durably and returns the new score.
    virtual int LevelSolved() = 0;
};
