#pragma once
// The stars of the attempt in play, counted in the top bar under the level's name: a star a
// ball takes bursts where it was (the game's effect) and then flies up into this counter,
// which counts it with a chime when it lands. Shown only on levels that have stars.
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace engine
class GameView;

class StarCounterView : public engine::Behaviour {
  public:
    static inline engine::Current<StarCounterView> instance;
    static constexpr float kFlightSeconds = 0.6f;
    ~StarCounterView() override;

    engine::GameObject* counter = nullptr;  // the pill in the top bar
    engine::Text* count = nullptr;
    engine::RectTransform* levelLabel = nullptr;  // makes room for the counter while it shows
    engine::AudioSource* sound = nullptr;
    std::vector<engine::AudioClipPtr> chimes;

    // A star taken at `world` (world units) starts its flight to the counter.
    void Fly(engine::Vec3 world);
    // Stars the counter has counted (landed), and stars still on their way.
    int shown() const { return shown_; }
    int flying() const { return static_cast<int>(flights_.size()); }

    void Awake() override;
    void Update() override;

  private:
    engine::Sequence Flight(engine::GameObject* star, engine::Vec2 from);
    engine::Sequence Pop();
    void Land(engine::GameObject* star);
    void DropFlights();
    int shown_ = 0;
    std::vector<engine::GameObject*> flights_;
};

// Builds the counter in the game view's top bar (call after the undo button moved the name).
void BuildStarCounter(engine::Scene& s, GameView& view);
