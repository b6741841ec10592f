#pragma once
// An advertising SDK driven by a test: whether each kind of advert fills, whether loads finish
// at once or when the test says, and what a shown video does (reward, close). Every load
// request is kept with its placement and request for the test to read.
#include <string>
#include <vector>

#include "ads/AdsSdk.h"

namespace ads {

class ScriptedAds : public AdsSdk {
  public:
    struct Fill {
        bool banner = true;
        bool interstitial = true;
        bool video = true;
    };
    struct LoadCall {
        std::string kind;  // "banner", "interstitial", "video"
        std::string placement;
        AdRequest request;
    };

    Fill fill;
    bool loadsFinishAtOnce = true;
    bool network = true;
    int bannerHeight = 150;
    // Where the game last placed the banner along the bottom edge (pixels; width 0: never).
    int bannerLeft = 0, bannerWidth = 0;

    std::vector<LoadCall> loads;
    int interstitialShows = 0;
    int videoShows = 0;
    bool initialized = false;
    bool bannerShown = false;

    ScriptedAds();
    ~ScriptedAds() override;

    // Finishes every load still under way, by `fill`.
    void FinishLoads();
    int CountLoads(const std::string& kind) const;
    const LoadCall* LastLoad(const std::string& kind) const;
    // The video on screen ends: with its reward and then closed, or closed early.
    void WatchVideoToTheEnd();
    void CloseVideoEarly();

    void Initialize(const std::string& appId, std::function<void()> onInitialized) override;
    std::unique_ptr<BannerAd> CreateBanner(const std::string& placementId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& placementId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;
    bool HasNetworkAccess() const override { return network; }

    class Banner;
    class Interstitial;
    class Video;

  private:
    friend class Banner;
    friend class Interstitial;
    friend class Video;
    std::vector<Banner*> banners_;
    std::vector<Interstitial*> interstitials_;
    std::unique_ptr<Video> video_;
};

}  // namespace ads
