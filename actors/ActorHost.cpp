#include "actors/ActorHost.h"

#include "engine/render/Render.h"

ActorHost* ActorHost::instance = nullptr;

engine::Vec2 ActorHost::canvasSize() const {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
