/*
 * Fades a caption in and out through the alpha of a canvas group, using two named sequences. Show
 * runs the whole cycle by itself, while Hide replaces it with a shorter fade and Drop ends both at
 * once. Without a group the timing still runs but nothing is faded.
 */
#include "ui/LevelPlateScript.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"

void LevelPlateScript::Awake() {
    if (!group) group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (group) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

float LevelPlateScript::opacity() const {
    return group ? group->alpha : 0;
}

void LevelPlateScript::Show(const std::string& levelText) {
    // The level's one name, as the top bar and the panel show it.
    if (levelLabel) levelLabel->text = levelText;
    StopSequence("Show");
    StartSequence("Show", ShowSequence());
    isShowing = true;
}

void LevelPlateScript::Hide(float duration) {
    // A plate that is already fading out by itself has isShowing false, so a late Hide leaves that
    // fade alone.
    if (!isShowing || !gameObject()->activeInHierarchy()) return;
    StopSequence("Show");
    StopSequence("Hide");
    StartSequence("Hide", HideSequence(duration));
    isShowing = false;
}

void LevelPlateScript::Drop() {
    StopSequence("Show");
    StopSequence("Hide");
    if (group) group->alpha = 0;
    isShowing = false;
    isMoving = false;
}

engine::Sequence LevelPlateScript::ShowSequence() {
    // Undisturbed, the cycle is 0.5 s of waiting, 0.4 s fading in, 1.8 s of hold and 0.6 s fading
    // out.
    co_await engine::Seconds(0.5f);
    if (group) group->alpha = 0;
    for (float t = 0; t < 0.4f;) {
        t = std::min(0.4f, t + engine::Time::deltaTime());
        if (group) group->alpha = t / 0.4f;
        co_await engine::NextFrame();
    }
    if (group) group->alpha = 1;
    co_await engine::RealSeconds(1.8f);
    isShowing = false;
    for (float t = 0; t < 0.6f;) {
        t = std::min(0.6f, t + engine::Time::deltaTime());
        if (group) group->alpha = 1 - t / 0.6f;
        co_await engine::NextFrame();
    }
    if (group) group->alpha = 0;
    isMoving = false;
}

engine::Sequence LevelPlateScript::HideSequence(float duration) {
    // A duration of 0 skips the loop, and with it the division, and goes straight to alpha 0.
    for (float t = 0; t < duration;) {
        if (group) group->alpha = 1 - t / duration;
        co_await engine::NextFrame();
        t = std::min(duration, t + engine::Time::deltaTime());
    }
    if (group) group->alpha = 0;
    isMoving = false;
}
