#pragma once
// The desktop stand-in for a rewarded video: a clearly labelled panel that counts five seconds
// down. When it runs out the viewer has earned the reward; closing it before gives nothing.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace ads {

class VideoStandIn : public engine::Behaviour {
  public:
    static inline engine::Current<VideoStandIn> instance;
    ~VideoStandIn() override;

    static VideoStandIn* Build(engine::Scene& s, engine::GameObject* canvasRoot);

    float seconds = 5;  // game seconds until the reward
    void Play(std::function<void()> onRewarded, std::function<void()> onClosed);
    // The close button: ends the video now, without the reward when it has not run out.
    void Close();
    bool playing() const;
    float left() const { return left_; }

    engine::GameObject* root = nullptr;
    engine::Text* count = nullptr;
    engine::Text* caption = nullptr;
    engine::RectTransform* barFill = nullptr;
    engine::Button* closeButton = nullptr;

    void Awake() override;
    void Update() override;

  private:
    void Finish(bool rewarded);
    void Refresh();
    float left_ = 0;
    std::function<void()> onRewarded_, onClosed_;
};

}  // namespace ads
