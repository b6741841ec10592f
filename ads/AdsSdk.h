#pragma once
// What the game needs of an advertising SDK: one banner at the bottom, interstitials (a new
// object per load), one shared rewarded video, and requests. A phone build wraps the vendor's
// SDK behind this; the desktop build uses DesktopAds, the tests ScriptedAds.
//
// Callbacks may come from the SDK at any time on the main thread; they are plain functions
// the advertising layer sets once and the SDK calls (an unset callback is skipped).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ads {

// What a request may carry. There is deliberately no place for the player's gender or
// birthday: requests carry nothing about the person.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool tagForChildDirectedTreatment = false;
    std::vector<std::string> testDevices;
};

// The test-device id that stands for any emulator.
inline constexpr const char* kEmulatorTestDevice = "EMULATOR";

class BannerAd {
  public:
    virtual ~BannerAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Height in screen pixels the banner takes at the bottom (reserved even before it loads).
    virtual int HeightInPixels() const = 0;
    // The stretch of the bottom edge the banner is given: `left` pixels from the screen's left
    // edge, `width` pixels wide (the screen's width, or in a landscape window the column beside
    // the field). An SDK that can only span the screen may ignore it.
    virtual void Place(int left, int width) {
        (void)left;
        (void)width;
    }

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // The mediation adapter that filled it (what analytics reports).
    virtual std::string MediationAdapterClassName() const = 0;

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
};

class RewardBasedVideoAd {
  public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& placementId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
    // The viewer has earned the reward (before or after OnAdClosed, as the SDK sees fit).
    std::function<void(const std::string& type, double amount)> OnAdRewarded;
    std::function<void()> OnAdClosed;
};

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;
    virtual void Initialize(const std::string& appId, std::function<void()> onInitialized) = 0;
    // An adaptive banner anchored at the bottom of the screen, as wide as its place.
    virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& placementId) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& placementId) = 0;
    // The one rewarded-video object of the process.
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
    // Whether the device has network access now.
    virtual bool HasNetworkAccess() const = 0;
};

// Adaptive banner height for a banner `width` pixels wide on a screen `screenHeight` pixels
// high: the standard 320 × 50 shape stretched to the width, but never more than 15 % of the
// screen's height (landscape windows).
int AdaptiveBannerHeight(int width, int screenHeight);

}  // namespace ads
