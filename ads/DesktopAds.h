#pragma once
// The advertising SDK of the desktop build, where no real one exists. The banner never loads,
// so its slot shows the house banner; an interstitial is the house interstitial; a rewarded
// video is the labelled five-second countdown panel. Loads finish after a short moment, as a
// network's would. With fill off (--no-ads) interstitials and videos never load, which is how
// the no-fill paths are seen on this machine.
#include <memory>

#include "ads/AdsSdk.h"
#include "engine/core/Behaviour.h"

namespace ads {

class DesktopAds : public engine::Behaviour, public AdsSdk {
  public:
    bool fill = true;
    float loadSeconds = 0.5f;

    void Initialize(const std::string& appId, std::function<void()> onInitialized) override;
    std::unique_ptr<BannerAd> CreateBanner(const std::string& placementId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& placementId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;
    bool HasNetworkAccess() const override;

    // Runs fn after the load delay, unless `alive` has gone by then.
    void AfterLoad(std::weak_ptr<bool> alive, std::function<void()> fn);

  private:
    std::unique_ptr<RewardBasedVideoAd> video_;
};

}  // namespace ads
