/*
 * Projects a world object's position to the screen and writes it, with the object's z rotation,
 * into an interface image.
 */
#include "support/ScreenFollow.h"

#include "engine/render/Render.h"
#include "engine/widgets/RectTransform.h"

void ScreenFollow::Follow(engine::RectTransform& image, const engine::Transform& target,
                          const engine::Camera& camera, float canvasScale) {
    const engine::Vec3 p = target.position();
    const engine::Vec3 screen = camera.WorldToScreenPoint(engine::Vec3{p.x, p.y, 0});
    // A zero or negative scale counts as 1, avoiding division by zero.
    const float s = canvasScale > 0 ? canvasScale : 1.0f;
    image.anchoredPosition = engine::Vec2{screen.x / s, screen.y / s};
    image.transform()->SetLocalEulerAngles(engine::Vec3{0, 0, target.eulerAngles().z});
}
