#pragma once
// AdsNetwork: the one wrapper around the advertising SDK. It initialises the SDK, keeps the
// banner at the bottom (the house banner stands in when none loads), builds one interstitial
// object per load request and drives the shared rewarded video, passing the video's outcome
// to AdsAll.
#include <memory>
#include <string>

#include "ads/AdsSdk.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace ads {

// The three interstitial placements, in the order the load rotation visits them.
enum class InterstitialPlacement { TopPrice = 0, MidPrice = 1, Plain = 2 };

class AdsNetwork : public engine::Behaviour {
  public:
    static inline engine::Current<AdsNetwork> Instance;
    ~AdsNetwork() override;

    // ---- set before creation ----
    AdsSdk* sdk = nullptr;    // not owned; outlives this object
    bool _isTestAds = false;  // the SDK's test placements instead of ours
    // Shows (true) or hides (false) the house banner in the banner's slot.
    std::function<void(bool)> showHouseBanner;

    // ---- state ----
    std::unique_ptr<BannerAd> bannerView;
    std::unique_ptr<InterstitialAd> interstitial;
    RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool rewardBasedEventHandlersSet = false;
    bool _isReceiveReward = false;
    bool bannerLoaded = false;
    int interstitialRequests = 0;  // load requests sent (the rotation and the first one)
    int videoRequests = 0;

    static std::string PlacementId(InterstitialPlacement p, bool test);
    static std::string BannerPlacementId(bool test);
    static std::string RewardedPlacementId(bool test);
    // The request every interstitial load carries.
    static AdRequest InterstitialRequest();

    void RequestBanner();
    void ShowBanner();
    void RequestInterstitial(InterstitialPlacement placement);
    bool IsInterstitialLoaded() const;
    // Shows the loaded interstitial; the adapter's name for analytics, "" when none was loaded.
    std::string ShowInterstitial();
    void RequestRewardBasedVideo();
    bool IsRewardBasedVideoLoaded() const;
    void ShowRewardBasedVideo();
    bool HasNetworkAccess() const;
    // Pixels the banner slot takes at the bottom of the screen (0 without a banner).
    int BannerHeightPixels() const;

    void Awake() override;

  private:
    engine::Sequence ShowBannerAtEndOfFirstFrame();
};

}  // namespace ads
