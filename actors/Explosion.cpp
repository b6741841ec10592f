/*
 * Start works out once where the object's world position falls on the canvas, then either hands
 * over to JoinGameScreen or leaves the object where it is. The position has to be read first,
 * because joining changes the parent and overwrites the transform. Awake has already cached the
 * object's own rectangle, which joining moves as well.
 */
#include "actors/Explosion.h"

#include "actors/ActorHost.h"
#include "actors/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"

void Explosion::Awake() {
    rTRN = gameObject()->GetComponent<engine::RectTransform>();
}

void Explosion::Start() {
    ActorHost* host = ActorHost::instance;
    parentTRN = host ? host->gameViewRect() : nullptr;
    const auto* parentRect =
        parentTRN ? parentTRN->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = parentRect ? parentRect->canvas() : nullptr;
    sizeDelta = canvas ? canvas->size()
                       : engine::Vec2{static_cast<float>(engine::Screen::width()),
                                      static_cast<float>(engine::Screen::height())};
    engine::Camera* cam = engine::Camera::main();
    // Without a main camera the point falls back to the viewport's middle, which becomes the
    // canvas centre. On a canvas 800 wide, v.x = 0.75 gives x = 200.
    const engine::Vec3 v =
        cam ? cam->WorldToViewportPoint(transform()->position()) : engine::Vec3{0.5f, 0.5f, 0};
    // The canvas pivot is its centre.
    currentPos = engine::Vec3{(v.x - 0.5f) * sizeDelta.x, (v.y - 0.5f) * sizeDelta.y, -1};
    if (parentTRN) JoinGameScreen();
    gameObject()->scene()->Destroy(gameObject(), kLifeTime);
}

void Explosion::JoinGameScreen() {
    transform()->SetParent(parentTRN, false);
    transform()->SetLocalScale({1, 1, 1});
    transform()->SetLocalEulerAngles({});
    transform()->SetLocalPosition(currentPos);
    if (rTRN) rTRN->anchoredPosition = {currentPos.x, currentPos.y};
    gameObject()->SetLayerRecursive(Layers::UI);
    if (worldFlash) worldFlash->SetActive(false);
}
