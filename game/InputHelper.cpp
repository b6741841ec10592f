/*
 * Passes on the current scene's touches, or none without a scene.
 */
#include "game/InputHelper.h"

#include "engine/core/Scene.h"

std::vector<engine::Touch> InputHelper::GetTouches() {
    engine::Scene* scene = engine::Scene::current();
    return scene ? scene->input().touches() : std::vector<engine::Touch>{};
}
