/*
 * Builds the shell's canvas and panels in a scene, picks the SDK, then joins AdsNetwork and AdsAll
 * to the panels through callbacks. From then on BannerSlot::Apply turns the window size and the
 * banner's pixel height into the camera's viewport, the safe zone's reserved strip and the house
 * banner's slot. Those and AdsAll::pacingClock are global state, so BannerSlot::OnDestroy and the
 * shell's destructor put them back. The shell owns the analytics file; its other pointers refer to
 * objects created in the scene.
 */
#include "ads/PublisherShell.h"

#include <chrono>

#include "ads/AdsAll.h"
#include "ads/AdsNetwork.h"
#include "ads/AnalyticsFile.h"
#include "ads/DesktopAds.h"
#include "ads/HouseBanner.h"
#include "ads/InterMyAds.h"
#include "ads/MyAds.h"
#include "ads/MyRate.h"
#include "ads/ToastView.h"
#include "ads/VideoStandIn.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"
#include "support/SafeZone.h"

namespace ads {

namespace {
// The screens' rule: fit the reference width on screens narrower than 9:16, the height on
// wider ones, so that a panel made for 1080 × 1920 fits whole everywhere.
float MatchFor(int w, int h) {
    // 1080 × 2400 gives 0.45, below 0.5625, so the width is matched (0); 1920 × 1080 gives 1.78,
    // so the height is (1). Exactly 9:16 or an empty window gives 0.
    return w > 0 && h > 0 && static_cast<float>(w) / h > 1080.0f / 1920.0f ? 1.0f : 0.0f;
}
}  // namespace

void BannerSlot::Apply() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const float match = MatchFor(w, h);
    for (engine::Canvas* c : {canvas, toastCanvas})
        if (c) c->matchWidthOrHeight = match;
    // A landscape window gives the banner the column right of the field, which then keeps
    // the window's whole height; elsewhere it spans the bottom edge below the field.
    const int side = SafeZone::SideColumnPixels(w, h);
    // With a side column of 600 in a window 1920 wide, the banner starts at 1320 and is 600 wide;
    // with no column it starts at 0 and takes the full width.
    if (AdsNetwork::Instance && AdsNetwork::Instance->bannerView)
        AdsNetwork::Instance->bannerView->Place(side > 0 ? w - side : 0, side > 0 ? side : w);
    const int px = AdsNetwork::Instance ? AdsNetwork::Instance->BannerHeightPixels() : 0;
    heightPixels = px;
    // A banner of 150 pixels on a screen 1920 high takes 0.078 of it from the camera. The cap
    // leaves the camera at least the upper half, however tall the banner is.
    const float frac = side == 0 && h > 0 ? std::min(static_cast<float>(px) / h, 0.5f) : 0;
    if (engine::Camera* cam = engine::Camera::main())
        cam->viewport = engine::Vec4{0, frac, 1, 1 - frac};
    const float scale = canvas ? canvas->scaleFactor() : 1;
    // The safe zone and the house banner measure in canvas units, not pixels: at a scale factor of
    // 2, 150 pixels are 75 units. A scale of zero gives 0 units instead of a division by zero.
    const float units = scale > 0 ? px / scale : 0;
    SafeZone::reservedBottom = side > 0 ? 0 : units;
    if (houseBanner) houseBanner->SetSlot(units, scale > 0 ? side / scale : 0);
}

// The camera and the safe zone can outlast this component, so without this the screen would keep
// an empty strip where the banner was.
void BannerSlot::OnDestroy() {
    SafeZone::reservedBottom = 0;
    if (engine::Camera* cam = engine::Camera::main()) cam->viewport = engine::Vec4{0, 0, 1, 1};
}

// Asks the panels from front to back, the reverse of the order in which they are built, and stops
// at the first one showing, so one press acts on one panel.
bool BackKeyPressed() {
    if (VideoStandIn::instance && VideoStandIn::instance->playing()) {
        VideoStandIn::instance->Close();
        return true;
    }
    if (InterMyAds::instance && InterMyAds::instance->showing()) {
        InterMyAds::instance->Close();  // no effect in its first two seconds
        // The key counts as taken even when Close had no effect, so it does not reach the screen
        // behind the panel.
        return true;
    }
    if (MyRate::instance && MyRate::instance->showing()) {
        MyRate::instance->NotNow();
        return true;
    }
    return false;
}

// The pacing clock is set only when gameClock is asked for, so a clock left here would go on
// pacing a later shell built without that option.
PublisherShell::~PublisherShell() {
    AdsAll::pacingClock = nullptr;
    SafeZone::reservedBottom = 0;
}

std::unique_ptr<PublisherShell> BuildPublisherShell(engine::Scene& scene,
                                                    const PublisherOptions& o) {
    auto shell = std::make_unique<PublisherShell>();
    if (!o.analyticsPath.empty()) {
        shell->analytics = std::make_unique<AnalyticsFile>(o.analyticsPath);
        shell->analytics->Install();
    }
    if (o.gameClock) {
        using namespace std::chrono;
        // The steady clock is read once and game time is added to it: from an origin of 5000, 12
        // game seconds later reads 5012, however long the run really took.
        const double origin = duration<double>(steady_clock::now().time_since_epoch()).count();
        AdsAll::pacingClock = [origin] { return origin + engine::Time::unscaledTime(); };
    }

    engine::GameObject* root = scene.CreateObject("Publisher Canvas");
    shell->canvas = root->AddComponent<engine::Canvas>();
    shell->canvas->sortingOrder = kPublisherSortingOrder;
    // In drawing order: the banner under the card, the card under the full-screen panels.
    shell->houseBanner = HouseBanner::Build(scene, root);
    shell->myAds = MyAds::Build(scene, root);
    shell->myRate = MyRate::Build(scene, root);
    shell->interMyAds = InterMyAds::Build(scene, root);
    shell->video = VideoStandIn::Build(scene, root);
    shell->toast = ToastView::Build(scene);

    AdsSdk* sdk = o.sdk;
    if (!sdk) {
        shell->desktop = scene.CreateObject("Desktop Ads")->AddComponent<DesktopAds>();
        shell->desktop->fill = o.fill;
        sdk = shell->desktop;
    }
    // The callbacks below are called after this function has returned, so they hold copies of
    // these pointers and not references to its locals.
    HouseBanner* banner = shell->houseBanner;
    InterMyAds* house = shell->interMyAds;
    ToastView* toast = shell->toast;
    scene.Build([&](engine::Scene& s) {
        engine::GameObject* obj = s.CreateObject("Ads");
        shell->network = obj->AddComponent<AdsNetwork>();
        shell->network->sdk = sdk;
        // With the banner option off the network may still ask for the house banner, but it stays
        // hidden.
        shell->network->showHouseBanner = [banner, on = o.banner](bool show) {
            banner->SetShown(show && on);
        };
        shell->adsAll = obj->AddComponent<AdsAll>();
        shell->adsAll->switchLogOff = o.switchLogOff;
        shell->adsAll->houseInterstitialAvailable = [house] { return house->CanShow(); };
        shell->adsAll->showHouseInterstitial = [house] { house->Show(); };
        shell->adsAll->showTip = [toast](const std::string& text, float seconds) {
            toast->Show(text, seconds);
        };
        if (o.banner) {
            shell->bannerSlot = obj->AddComponent<BannerSlot>();
            shell->bannerSlot->canvas = shell->canvas;
            shell->bannerSlot->toastCanvas =
                shell->toast->gameObject()->GetComponent<engine::Canvas>();
            shell->bannerSlot->houseBanner = banner;
        }
        return obj;
    });
    // The first layout is applied here, without waiting for the first Update.
    if (shell->bannerSlot) shell->bannerSlot->Apply();
    return shell;
}

}  // namespace ads
