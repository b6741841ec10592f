#pragma once
// The launcher: a scene of its own in which a slider picks a start level from 1 to 20 and the
// play and video buttons load the main scene "Main". Its choices live in the preferences
// store ("level", "successRatio", "RankLevel", "RankScore", "stageIndex", "videoRecording");
// nothing in the main scene reads them.
#include "engine/core/Behaviour.h"

namespace engine {
class Scene;
class Slider;
class Text;
class Button;
class Canvas;
}  // namespace engine

class LevelPicker : public engine::Behaviour {
  public:
    engine::Slider* slider = nullptr;
    engine::Text* label = nullptr;
    engine::Text* versionLabel = nullptr;
    float successRatio = 0.6f;
    engine::Button* playButton = nullptr;
    engine::Button* videoButton = nullptr;
    engine::Canvas* canvas = nullptr;

    // The launcher's canvas and its controls in `scene`.
    static LevelPicker* Build(engine::Scene& scene);

    void Start() override;
    // The canvas fits the screen's width or height by its shape, as the main scene's does.
    void Update() override;
    void SetLevel();
    void UpdateTexts();
    void PlayButtonTapped();
    void VideoButtonTapped();
};
