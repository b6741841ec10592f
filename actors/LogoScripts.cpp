/*
 * Runs the obstacle's Setup for each logo word, resets its scale to 1, and then passes its object
 * to the main view every frame while there is one.
 */
#include "actors/LogoScripts.h"

void LogoZanScript::Setup(const Obstacle& o, int obstacleIndex) {
    ObstacleScript::Setup(o, obstacleIndex);
    transform()->SetLocalScale(engine::Vec3{1, 1, 1});
}

void LogoZanScript::Update() {
    if (LogoView::instance) LogoView::instance->UpdateLogoZan(gameObject());
}

void LogoDorScript::Setup(const Obstacle& o, int obstacleIndex) {
    ObstacleScript::Setup(o, obstacleIndex);
    transform()->SetLocalScale(engine::Vec3{1, 1, 1});
}

void LogoDorScript::Update() {
    if (LogoView::instance) LogoView::instance->UpdateLogoDor(gameObject());
}
