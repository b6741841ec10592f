#pragma once
// Builds the interface on the screen manager's object: the canvas, the portrait column with
// its safe zone, every view with its buttons (each named for scripted input: "play",
// "stages", "settings", "back", "restart", "hint", "skip", "home", "continue", "sound",
// "music", "vibrate", "admin", "ok", "cancel"), and the toast.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class UIManager;

// Call inside Scene::Build (the views hide themselves when it ends) after the localization
// has started, so every label is in the player's language.
void BuildScreens(engine::Scene& scene, UIManager& ui);
