/*
 * Owns the banner and the current interstitial, borrows the SDK's shared video object, and wires
 * their callbacks to AdsAll and the house banner. Awake sends the first banner and interstitial
 * requests; later interstitial and video loads come from AdsAll. With a null sdk the request
 * methods return early and the loaded checks report false, so callers need no check of their own.
 */
#include "ads/AdsNetwork.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsAll.h"
#include "engine/core/Log.h"

namespace ads {

using engine::Log;

int AdaptiveBannerHeight(int width, int screenHeight) {
    if (width <= 0 || screenHeight <= 0) return 0;
    // A width of 360 on a height of 640 gives 56.25 against a cap of 96, so 56. A width of 640 on
    // a height of 480 gives 100 against a cap of 72, so 72.
    const float byWidth = width * 50.0f / 320.0f;
    return static_cast<int>(std::lround(std::min(byWidth, screenHeight * 0.15f)));
}

AdsNetwork::~AdsNetwork() {
    Instance.Release(this);
}

std::string AdsNetwork::PlacementId(InterstitialPlacement p, bool test) {
    if (test) return "test-interstitial";
    switch (p) {
        case InterstitialPlacement::TopPrice:
            return "zandor-interstitial-top";
        case InterstitialPlacement::MidPrice:
            return "zandor-interstitial-mid";
        case InterstitialPlacement::Plain:
            return "zandor-interstitial";
    }
    // Reached only by a value outside the enum, which a cast from an integer can produce.
    return "zandor-interstitial";
}
std::string AdsNetwork::BannerPlacementId(bool test) {
    return test ? "test-banner" : "zandor-banner";
}
std::string AdsNetwork::RewardedPlacementId(bool test) {
    return test ? "test-rewarded" : "zandor-rewarded";
}

AdRequest AdsNetwork::InterstitialRequest() {
    AdRequest r;
    r.keywords = {"game"};
    r.extras = {{"color_bg", "9B30FF"}};
    r.tagForChildDirectedTreatment = false;
    r.testDevices = {kEmulatorTestDevice};
    return r;
}

void AdsNetwork::Awake() {
    if (!Instance.Claim(this)) return;
    if (!sdk) {
        Log::Error("ads: no advertising SDK; adverts are off");
        return;
    }
    // The empty callback means nothing waits for initialisation to finish; the requests below
    // follow at once.
    sdk->Initialize("zandor", [] {});
    RequestBanner();
    StartSequence("ShowBanner", ShowBannerAtEndOfFirstFrame());
    RequestInterstitial(InterstitialPlacement::MidPrice);
}

engine::Sequence AdsNetwork::ShowBannerAtEndOfFirstFrame() {
    co_await engine::EndOfFrame();
    ShowBanner();
}

void AdsNetwork::RequestBanner() {
    if (!sdk) return;
    bannerView = sdk->CreateBanner(BannerPlacementId(_isTestAds));
    if (!bannerView) return;
    bannerLoaded = false;
    // Both callbacks are set before LoadAd, since the SDK may answer at any time. They can capture
    // this because the banner holding them is owned by this object.
    bannerView->OnAdLoaded = [this] {
        bannerLoaded = true;
        if (showHouseBanner) showHouseBanner(false);
    };
    bannerView->OnAdFailedToLoad = [this](const std::string& error) {
        Log::InfoParts("ads: banner failed to load: ", error);
        bannerLoaded = false;
        if (showHouseBanner) showHouseBanner(true);
    };
    bannerView->LoadAd(AdRequest{});
}

void AdsNetwork::ShowBanner() {
    if (bannerView) bannerView->Show();
}

int AdsNetwork::BannerHeightPixels() const {
    return bannerView ? bannerView->HeightInPixels() : 0;
}

void AdsNetwork::RequestInterstitial(InterstitialPlacement placement) {
    if (!sdk) return;
    // The new object replaces the previous one, even one still loading.
    interstitial = sdk->CreateInterstitial(PlacementId(placement, _isTestAds));
    if (!interstitial) return;
    ++interstitialRequests;
    interstitial->OnAdFailedToLoad = [](const std::string& error) {
        Log::InfoParts("ads: interstitial failed to load: ", error);
    };
    interstitial->OnAdOpening = [] {
        if (AdsAll::Instance) AdsAll::Instance->OnInterstitialShown();
    };
    interstitial->LoadAd(InterstitialRequest());
}

bool AdsNetwork::IsInterstitialLoaded() const {
    return interstitial && interstitial->IsLoaded();
}

std::string AdsNetwork::ShowInterstitial() {
    if (!IsInterstitialLoaded()) return "";
    // The name is read before Show, which may already run OnAdOpening and change the object's
    // state.
    const std::string adapter = interstitial->MediationAdapterClassName();
    interstitial->Show();
    return adapter;
}

void AdsNetwork::RequestRewardBasedVideo() {
    if (!sdk) return;
    rewardBasedVideo = &sdk->RewardBasedVideo();
    // The video object belongs to the SDK and can outlive this one, so the handlers capture
    // nothing and look up the current Instance when called. One set of handlers serves every later
    // load.
    if (!rewardBasedEventHandlersSet) {
        rewardBasedVideo->OnAdRewarded = [](const std::string&, double) {
            if (Instance) Instance->_isReceiveReward = true;
            if (AdsAll::Instance) AdsAll::Instance->OnVideoRewarded();
        };
        rewardBasedVideo->OnAdClosed = [] {
            if (AdsAll::Instance) AdsAll::Instance->OnVideoClosed();
        };
        rewardBasedVideo->OnAdFailedToLoad = [](const std::string& error) {
            Log::InfoParts("ads: rewarded video failed to load: ", error);
        };
        rewardBasedEventHandlersSet = true;
    }
    ++videoRequests;
    rewardBasedVideo->LoadAd(AdRequest{}, RewardedPlacementId(_isTestAds));
}

bool AdsNetwork::IsRewardBasedVideoLoaded() const {
    return rewardBasedVideo && rewardBasedVideo->IsLoaded();
}

void AdsNetwork::ShowRewardBasedVideo() {
    if (!IsRewardBasedVideoLoaded()) return;
    // Cleared before each showing, so that the flag tells whether this video, not an earlier one,
    // has paid its reward.
    _isReceiveReward = false;
    rewardBasedVideo->Show();
}

bool AdsNetwork::HasNetworkAccess() const {
    return sdk && sdk->HasNetworkAccess();
}

}  // namespace ads
