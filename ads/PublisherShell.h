#pragma once
// The publisher shell in one scene: the advertising front and its SDK (the desktop stand-in
// unless another is given), the banner's slot reserved at the bottom of the screen, the house
// adverts, the rating prompt, the toast and the analytics file.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Canvas;
class Scene;
}  // namespace engine

namespace ads {

class AdsAll;
class AdsNetwork;
class AdsSdk;
class AnalyticsFile;
class DesktopAds;
class HouseBanner;
class InterMyAds;
class MyAds;
class MyRate;
class ToastView;
class VideoStandIn;

struct PublisherOptions {
    AdsSdk* sdk = nullptr;      // not owned; null: the desktop stand-in
    bool fill = true;           // the stand-in fills interstitials and videos (--no-ads: off)
    bool banner = true;         // reserve the banner's slot and show a banner in it
    std::string analyticsPath;  // empty: no analytics file
    bool switchLogOff = false;  // players' builds switch the diagnostic log off
    // Wall-clock seconds from the game's real-time clock instead of the system's, so that a
    // headless run paces its adverts the same way every time.
    bool gameClock = false;
};

// Keeps the banner's height free at the bottom of the screen: the camera draws above it and
// the interface's safe zone ends above it; in a landscape window the banner takes the bottom
// of the column right of the field instead, and nothing needs to end above it. Follows screen
// changes every frame.
class BannerSlot : public engine::Behaviour {
  public:
    engine::Canvas* canvas = nullptr;
    engine::Canvas* toastCanvas = nullptr;
    HouseBanner* houseBanner = nullptr;
    int heightPixels = 0;  // as last applied
    void Apply();
    void Update() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void OnDestroy() override;
};

struct PublisherShell {
    AdsAll* adsAll = nullptr;
    AdsNetwork* network = nullptr;
    DesktopAds* desktop = nullptr;
    BannerSlot* bannerSlot = nullptr;
    HouseBanner* houseBanner = nullptr;
    MyAds* myAds = nullptr;
    InterMyAds* interMyAds = nullptr;
    VideoStandIn* video = nullptr;
    MyRate* myRate = nullptr;
    ToastView* toast = nullptr;
    engine::Canvas* canvas = nullptr;
    std::unique_ptr<AnalyticsFile> analytics;
    ~PublisherShell();
};

inline constexpr int kPublisherSortingOrder = 500;

// The back key while a publisher panel is in front: the video closes (without its reward),
// the house interstitial closes once it may, the rating prompt counts as "not now". True when
// a panel took the key, which then goes no further.
bool BackKeyPressed();

std::unique_ptr<PublisherShell> BuildPublisherShell(engine::Scene& scene,
                                                    const PublisherOptions& options);

}  // namespace ads
