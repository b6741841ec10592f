#pragma once
// Watches the frame rate and switches between the two quality levels: 0 while the device
// keeps up, 1 (no sand particles, flat side walls) when the smoothed rate falls below 40.
// It may switch back up once, above 56; after its second fall it stays low for the run.
// isHighEnd is what touch digging and the explosion cut pass as "animated".
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace engine {
class Text;
}

class OptimizeFPS : public engine::Behaviour {
  public:
    static inline engine::Current<OptimizeFPS> instance;
    // Set by the application in developer mode: the frame-rate label is then always shown.
    static bool developmentBuild;
    static constexpr float lowerThreshold = 40;
    static constexpr float higherThreshold = 56;

    float fps = 60;  // smoothed frames per second
    bool debugFPS = true;
    engine::Text* debugText = nullptr;  // the on-screen label, when there is one
    int counter = 0;                    // frames seen
    bool isHighEnd = true;
    int changeNum = 0;  // switches to the low level so far

    ~OptimizeFPS() override;
    void Awake() override;
    // Quality 0; the label when the preference "ShowFPS" is 1 (or in developer mode).
    void Start() override;
    void Update() override;
    // One frame that took `frameTime` real seconds; a frame of 0 changes nothing.
    void Step(float frameTime);

  private:
    // Under "Game Manager/UI Manager"; logs "UI Manager not found" and makes none without it.
    void CreateLabel(const std::string& text, float size, engine::Color color);
};
