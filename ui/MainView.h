#pragma once
// The title screen. Its interface buttons (play, stages, settings) ride on the heavy buttons of
// the main-menu level and its two logo words on the level's logo obstacles: each frame those
// obstacles hand their objects over and the view lays the widgets over them, sized to them.
// A widget no obstacle carried this frame rests at its own place in the column.
#include <vector>

#include "actors/HeavyButtonScript.h"
#include "actors/LogoScripts.h"
#include "engine/core/Current.h"
#include "ui/ViewScript.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class MainView : public ViewScript, public LogoView, public HeavyButtonHost {
  public:
    static inline engine::Current<MainView> instance;
    ~MainView() override;

    // In order: play, stages, settings (a heavy button names one by its index).
    std::vector<engine::Button*> buttons;
    engine::RectTransform* logo_zan = nullptr;
    engine::RectTransform* logo_dor = nullptr;
    // Where each button and logo word rests while nothing carries it (canvas units from the
    // column's centre), and its size there.
    std::vector<engine::Vec2> restPositions, restSizes;
    engine::Vec2 logoZanRest, logoDorRest, logoRestSize;

    void UpdateButton(engine::GameObject* gameObj, int index) override;
    engine::Color GetButtonColor(int index) override;
    void UpdateLogoZan(engine::GameObject* gameObj) override;
    void UpdateLogoDor(engine::GameObject* gameObj) override;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    // Back on the title screen leaves the game, as on a phone.
    void BackKeyPressed() override;

  private:
    void Follow(engine::RectTransform* widget, engine::GameObject* obj, engine::Vec2 worldSize);
    std::vector<bool> carried_;
    bool zanCarried_ = false, dorCarried_ = false;
};
