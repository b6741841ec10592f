#pragma once
// The two words of the title logo ride on the main-menu level's obstacles of kind Logo_zan and
// Logo_dor. Each frame a word hands its object to the main view, which lays the logo image
// over it (support/ScreenFollow.h places it).
#include "actors/ObstacleScript.h"
#include "engine/core/Current.h"

// What the logo words ask of the main view; the view sets `instance` while it exists.
class LogoView {
  public:
    static inline engine::Current<LogoView> instance;
    virtual void UpdateLogoZan(engine::GameObject* obj) = 0;
    virtual void UpdateLogoDor(engine::GameObject* obj) = 0;

  protected:
    ~LogoView() = default;
};

class LogoZanScript : public ObstacleScript {
  public:
    // The obstacle's Setup, then local scale 1.
    void Setup(const Obstacle& o, int obstacleIndex) override;
    void Update() override;
};

class LogoDorScript : public ObstacleScript {
  public:
    void Setup(const Obstacle& o, int obstacleIndex) override;
    void Update() override;
};
