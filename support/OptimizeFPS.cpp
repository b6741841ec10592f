/*
 * Keeps a running average of the frame rate and sets the quality level from it. Start selects
 * level 0 and may create the label; after that Update feeds each frame's unscaled time to Step.
 * Step updates the average, refreshes the label if one exists, and then decides whether to switch
 * level.
 */
#include "support/OptimizeFPS.h"

#include <cstdio>

#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Render.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"

// Read in Start only, so setting it later does not bring up the label.
bool OptimizeFPS::developmentBuild = false;

OptimizeFPS::~OptimizeFPS() {
    instance.Release(this);
}

void OptimizeFPS::Awake() {
    instance.Claim(this);
}

void OptimizeFPS::Start() {
    engine::Quality::SetLevel(0);
    debugFPS = engine::Preferences::Shared().GetInt("ShowFPS", 0) == 1 || developmentBuild;
    if (debugFPS) CreateLabel("FPS", 44, engine::Color{0, 0, 1, 1});
}

void OptimizeFPS::Update() {
    Step(engine::Time::unscaledDeltaTime());
}

void OptimizeFPS::Step(float frameTime) {
    if (frameTime <= 0) return;
    ++counter;
    // Each frame contributes 2 %, so one slow frame hardly matters: from 60, a 0.05 s frame gives
    // 58.8 + 0.4 = 59.2. A steady 30 frames per second takes about 55 frames to pull the average
    // from 60 below 40.
    fps = fps * 0.98f + (1.0f / frameTime) * 0.02f;
    if (counter % 20 == 0 && debugText) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", fps);
        debugText->text = buf;
    }
    // The gap between the two thresholds keeps a rate hovering near one of them from flipping the
    // level back and forth. changeNum rises only on a fall, so the second fall closes the way back
    // up.
    if (isHighEnd && fps < lowerThreshold) {
        isHighEnd = false;
        engine::Quality::SetLevel(1);
        engine::Log::InfoParts("LOW end fps:", fps);
        ++changeNum;
    } else if (!isHighEnd && fps > higherThreshold && changeNum <= 1) {
        isHighEnd = true;
        engine::Quality::SetLevel(0);
        engine::Log::InfoParts("high end fps:", fps);
    }
}

void OptimizeFPS::CreateLabel(const std::string& text, float size, engine::Color color) {
    engine::Scene* scene = gameObject()->scene();
    engine::GameObject* ui = scene->Find("Game Manager/UI Manager");
    if (!ui) {
        engine::Log::Info("UI Manager not found");
        return;
    }
    engine::GameObject* obj = scene->CreateObject("Text2", ui->transform());
    auto* rect = obj->AddComponent<engine::RectTransform>();
    // Inside the screen's lower-left corner and large enough to read on a phone: a label
    // centred on the corner itself would be three quarters off screen.
    rect->sizeDelta = engine::Vec2{240, 70};
    rect->anchorMin = rect->anchorMax = engine::Vec2{0, 0};
    rect->anchoredPosition = engine::Vec2{20, 20};
    rect->pivot = engine::Vec2{0, 0};
    auto* label = obj->AddComponent<engine::Text>();
    // The default interface font stands in for the platform's built-in Arial.
    label->alignment = engine::TextAnchor::MiddleLeft;
    // This text stays until Step writes the first number, at the 20th counted frame.
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->outlineWidth = 4;
    label->outlineColor = engine::Color{1, 1, 1, 0.9f};
    label->raycastTarget = false;
    obj->SetName("DebugFPS");
    obj->SetLayer(5);  // "UI"
    debugText = label;
}
