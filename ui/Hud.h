#pragma once
// The interface over play: the title screen's logo and play button, the heads-up display of
// a level (restart, level name, hint with its counter), the level-complete panel and toasts.
// It follows the screen manager's state every frame; the full screens build on the same canvas.
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
class AudioSource;
}  // namespace engine

class Hud : public engine::Behaviour {
public:
    // Creates the canvas and every view under `parent`.
    static Hud* Build(engine::Scene& scene);

    engine::Canvas* canvas = nullptr;
    engine::GameObject* titleView = nullptr;
    engine::GameObject* gameView = nullptr;
    engine::GameObject* completePanel = nullptr;
    engine::GameObject* toast = nullptr;
    engine::Text* levelLabel = nullptr;
    engine::Text* hintCounter = nullptr;
    engine::Text* toastLabel = nullptr;
    engine::Text* completeTitle = nullptr;
    engine::Button* hintButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* continueButton = nullptr;

    engine::AudioSource* sound = nullptr;

    void Update() override;
    void PlaySound(const std::string& clip);

private:
    float completeShownAt_ = -1;
};
