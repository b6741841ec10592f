#include "actors/Explosion.h"

#include "actors/ActorHost.h"
#include "actors/Layers.h"
#include "engine/core/Scene.h"

void Explosion::Awake() { rTRN = transform(); }

void Explosion::Start() {
    ActorHost* host = ActorHost::instance;
    parentTRN = host ? host->gameViewRect() : nullptr;
    sizeDelta = host ? host->canvasSize()
                     : engine::Vec2{static_cast<float>(engine::Screen::width()),
                                    static_cast<float>(engine::Screen::height())};
    engine::Camera* cam = engine::Camera::main();
    const engine::Vec3 v = cam ? cam->WorldToViewportPoint(transform()->position())
                               : engine::Vec3{0.5f, 0.5f, 0};
    // The canvas pivot is its centre.
    currentPos = engine::Vec3{(v.x - 0.5f) * sizeDelta.x, (v.y - 0.5f) * sizeDelta.y, -1};
    if (parentTRN) {
        transform()->SetParent(parentTRN, false);
        transform()->SetLocalScale({1, 1, 1});
        transform()->SetLocalEulerAngles({});
        transform()->SetLocalPosition(currentPos);
        gameObject()->SetLayerRecursive(Layers::UI);
    }
    gameObject()->scene()->Destroy(gameObject(), kLifeTime);
}
