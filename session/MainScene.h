#pragma once
// Builds the game scene "Main": camera, light, background, the level parents, the pools, the
// hint arrow, the digging sound and music, the screen manager and the game manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

class GameManager;
class UIManager;
class PrefabManager;
class LocalizationManager;
namespace ads {
class AdsSdk;
struct PublisherShell;
}  // namespace ads

struct MainSceneOptions {
    std::string lang;  // overrides the system language when set
    bool dev = false;
    bool headless = false;
    std::vector<std::string> systemLocales;  // preferred locales of the system, best first
    // The publisher shell: adverts over adsSdk (the desktop stand-in when null, filling when
    // adsFill), house adverts, the rating prompt, the toast and the analytics file.
    bool publisherShell = false;
    bool adsFill = true;
    ads::AdsSdk* adsSdk = nullptr;
    bool switchLogOff = false;
};

struct MainScene {
    GameManager* gameManager = nullptr;
    UIManager* uiManager = nullptr;
    std::unique_ptr<PrefabManager> prefabs;
    std::unique_ptr<LocalizationManager> localization;
    std::unique_ptr<ads::PublisherShell> shell;
    ~MainScene();
};

// Creates every object of the game scene in `scene`. The managers' Start (first frame) builds
// the main-menu level and enters the title screen.
std::unique_ptr<MainScene> BuildMainScene(engine::Scene& scene, const MainSceneOptions& options);
