#pragma once
// Lays an interface image over a world object, as the title logo follows its physics words:
// the image's anchored position becomes the object's screen position (its x and y at depth 0)
// divided by the canvas's scale factor, and its rotation the object's rotation about z.
// The image is expected to be anchored at the canvas's lower-left corner.
namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

class ScreenFollow {
  public:
    static void Follow(engine::RectTransform& image, const engine::Transform& target,
                       const engine::Camera& camera, float canvasScale);
};
