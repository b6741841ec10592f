#include "support/CameraScript.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"

float CameraScript::FitDistance(float width, float a, float fovDeg) {
    const float t = std::tan(fovDeg * 0.017453292f / 2);
    return width / a / (2 * t);
}

void CameraScript::Start() {
    aspect = 0;
    Fit();
}

bool CameraScript::Fit() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) cam = gameObject()->GetComponent<engine::Camera>();
    if (!cam) return false;
    // The camera's own part of the screen: a banner reserved below it makes it shorter.
    const engine::Vec2 px = cam->pixelSize();
    if (px.x <= 0 || px.y <= 0) return false;
    const float a = std::min(px.x / px.y, 0.5625f);
    if (a == aspect) return false;
    aspect = a;
    // The camera stands at height d / 2.25: with the default field of view the bottom edge
    // of the view then lies on the field's bottom at y = 0.
    const float d = FitDistance(fWidth, a, cam->fieldOfView);
    engine::Transform* self = transform();
    self->SetPosition(engine::Vec3{cam->transform()->position().x, d / 2.25f, -d});
    if (canvas) canvas->planeDistance = d - 20;
    return true;
}
